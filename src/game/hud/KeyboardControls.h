// KeyboardControls: the keys that stand in for the HUD's on-screen buttons in keyboard-and-mouse
// play, where those buttons are hidden and the pointer is locked to the view.
//
// - A key acts only where a touch player could press the button it stands for, so nothing
//   leaks into a state where play has stopped (game over, pause, hiding, a panel up):
//   - E: the use button (pressed, held, released); the close button of a note being read; the
//     leave button while hiding; the button of the level's instruction and complete panels.
//   - Return and Space: the note's close button and the level panels' button, as E does; a
//     click of the mouse also answers a level panel.
//   - Tab: the bag button in play, the inventory's close button while it is open.
//   - Escape and P: the pause button in play; continue on the pause panel, back on its
//     settings panel.
// - The ending panel, the game-over panel and the pause panel are clicked with the pointer,
//   which they release.
#pragma once

namespace Varkhold {

class GameCanvas;

// Reads this frame's keys for the canvas; does nothing unless keyboard and mouse are played.
void ReadKeyboardControls(GameCanvas& hud);

}  // namespace Varkhold
