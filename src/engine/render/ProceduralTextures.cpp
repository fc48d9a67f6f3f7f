/*
 * Turns a surface name into an albedo image and a normal image. MakeSurface looks the name up in
 * two tables, seeds the noise from it, and calls the recipe once per texel with the texel's
 * centre. Colours go straight to bytes, while heights and roughness wait in float buffers for a
 * second pass, which needs neighbouring heights to derive the normals. Recipes depend only on seed
 * and coordinates, so the same name and size give the same images.
 */
#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/base/Math.h"

namespace engine {

namespace {

constexpr float kTau = 6.28318530718f;

float Clamp01(float x) {
  return std::clamp(x, 0.0f, 1.0f);
}
// Also works with a above b, giving a falling edge: Smooth(0.2, 0.16, x) is 1 below 0.16, 0.5 at
// 0.18 and 0 above 0.2. The two must differ, since their difference is the divisor.
float Smooth(float a, float b, float x) {
  float t = Clamp01((x - a) / (b - a));
  return t * t * (3 - 2 * t);
}
float Mix(float a, float b, float t) {
  return a + (b - a) * t;
}
int Wrap(int i, int period) {
  int m = i % period;
  // The remainder keeps the sign of i, so -1 with period 8 gives -1 and is lifted to 7.
  return m < 0 ? m + period : m;
}

// Integer hashing and periodic noise: a lattice of `period` cells across the texture, so the
// pattern meets itself at the edges.
struct Noise {
  std::uint32_t seed;

  // Stateless: the same cell and salt give the same bits in any call order. The salt separates
  // layers that share a seed.
  std::uint32_t Bits(int x, int y, int salt = 0) const {
    std::uint32_t h = seed ^ (static_cast<std::uint32_t>(x) * 0x8da6b343u) ^
                      (static_cast<std::uint32_t>(y) * 0xd8163841u) ^
                      (static_cast<std::uint32_t>(salt) * 0xcb1ab31fu);
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
  }
  float Hash(int x, int y, int salt = 0) const {
    // Keeping 24 bits lets the float hold the value exactly, so the result stays below 1 and
    // cannot round up to it.
    return static_cast<float>(Bits(x, y, salt) >> 8) / 16777216.0f;
  }

  // Value noise in [0, 1] at (x, y) in lattice units, repeating every `px` x `py` cells.
  float Value(float x, float y, int px, int py, int salt = 0) const {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // This fade has zero slope at 0 and 1, so neighbouring cells join without visible creases.
    tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
    ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
    // With px = 3 and x = 2.5 the corners are columns 2 and 0, so the last cell blends back into
    // the first.
    int x0 = Wrap(ix, px), x1 = Wrap(ix + 1, px), y0 = Wrap(iy, py), y1 = Wrap(iy + 1, py);
    float a = Hash(x0, y0, salt), b = Hash(x1, y0, salt), c = Hash(x0, y1, salt), d = Hash(x1, y1, salt);
    return Mix(Mix(a, b, tx), Mix(c, d, tx), ty);
  }
  // Octaves of value noise over texture coordinates u, v in [0, 1): `cx` x `cy` cells at the
  // first octave, twice as many each octave after. Result in [0, 1].
  float Fbm(float u, float v, int cx, int cy, int octaves, float gain = 0.5f, int salt = 0) const {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
      // Each octave adds 17 to the salt, so layers in one recipe should not use salts a multiple
      // of 17 apart, or they share hash values. Whole cell counts keep every octave periodic.
      sum += amp * Value(u * static_cast<float>(cx), v * static_cast<float>(cy), cx, cy, salt + o * 17);
      norm += amp;
      amp *= gain;
      cx *= 2;
      cy *= 2;
    }
    // Dividing by the summed weights keeps the result in [0, 1]: three octaves at gain 0.5 divide
    // by 1.75. At least one octave is needed, or this is 0 / 0.
    return sum / norm;
  }
};

// The nearest two jittered cell points around (u, v) on a `cells` x `cells` periodic grid.
struct Cells {
  float f1 = 1e9f, f2 = 1e9f;
  int cellX = 0, cellY = 0;
};
Cells NearestCells(const Noise& n, float u, float v, int cells, float jitter) {
  Cells out;
  float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int cx = ix + dx, cy = iy + dy;
      int wx = Wrap(cx, cells), wy = Wrap(cy, cells);
      // The hash uses the wrapped cell but the position the unwrapped one: with 6 cells, column 6
      // borrows the jitter of column 0 yet lies just past the right edge, so distances stay
      // correct across it. Jitter of 0.8 moves a point at most 0.4 from its cell's centre.
      float px = static_cast<float>(cx) + 0.5f + (n.Hash(wx, wy, 1) - 0.5f) * jitter;
      float py = static_cast<float>(cy) + 0.5f + (n.Hash(wx, wy, 2) - 0.5f) * jitter;
      float d = std::hypot(px - x, py - y);
      if (d < out.f1) {
        // The old nearest becomes the second nearest, so it must be saved before f1 is
        // overwritten.
        out.f2 = out.f1;
        out.f1 = d;
        out.cellX = wx;
        out.cellY = wy;
      } else if (d < out.f2) {
        out.f2 = d;
      }
    }
  return out;
}

struct Texel {
  Vector3 albedo{0.8f, 0.8f, 0.8f};
  float height = 0.5f;
  float roughness = 1;
};
using Recipe = std::function<Texel(const Noise&, float u, float v)>;

// Old boards, 20 cm wide, two to a row of the 2 m repeat, their joints staggered; dark gaps
// between them and a grain that runs along each board.
Texel Floorboards(const Noise& n, float u, float v) {
  constexpr int kRows = 10;
  float rowF = v * kRows;
  int row = static_cast<int>(std::floor(rowF));
  float across = rowF - static_cast<float>(row);
  float offset = n.Hash(row, 0, 3);
  float alongF = u * 2 + offset;
  int board = static_cast<int>(std::floor(alongF));
  float along = alongF - static_cast<float>(board);
  // The stagger can push the index to 2, which is board 0 again. With offset 0.6, u = 0 lies on
  // board 0 and u = 0.9 gives 2.4, board 2, so both get the same tone and the board continues over
  // the edge.
  int boardId = Wrap(board, 2);
  float tone = 0.78f + 0.22f * n.Hash(row, boardId, 4);
  float warmth = (n.Hash(row, boardId, 5) - 0.5f) * 0.08f;
  float wobble = n.Fbm(u, v, 3, 10, 3, 0.5f, 6);
  // The hash shifts the phase per board, so the grain does not run on from one board to the next.
  float grain = 0.5f + 0.5f * std::sin((across * 5 + wobble * 5 + n.Hash(row, boardId, 7) * 10) * kTau);
  float fine = n.Fbm(u, v, 8, 160, 3, 0.5f, 8);
  float edge = std::min(across, 1 - across);
  // Reads 1 on the board and 0 in the joint. The widths are fractions of a board: 0.06 of 20 cm is
  // 12 mm at the sides, 0.006 of 1 m is 6 mm at the ends.
  float gap = Smooth(0.0f, 0.06f, edge) * Smooth(0.0f, 0.006f, std::min(along, 1 - along));
  float wear = n.Fbm(u, v, 2, 2, 3, 0.5f, 9);
  Texel t;
  float lum = tone * (0.84f + 0.12f * grain + 0.1f * (fine - 0.5f)) * (0.9f + 0.2f * wear);
  lum *= Mix(0.25f, 1.0f, gap);
  t.albedo = {lum * (1 + warmth), lum, lum * (1 - warmth)};
  t.height = 0.7f * gap + 0.2f * grain * gap + 0.1f * fine;
  t.roughness = Mix(1.25f, 0.85f + 0.3f * n.Hash(row, boardId, 10), gap);
  return t;
}

// Old lime plaster: broad blotches, fine speckle, faint hairline cracks.
Texel Plaster(const Noise& n, float u, float v) {
  float broad = n.Fbm(u, v, 3, 3, 4, 0.55f, 11);
  float fine = n.Fbm(u, v, 48, 48, 2, 0.5f, 12);
  float crackField = n.Fbm(u, v, 5, 5, 4, 0.5f, 13);
  // Cracks follow the contour where the field crosses 0.5 and fade out 0.012 to either side. The
  // second factor confines them to blotches where broad exceeds 0.45.
  float crack = Smooth(0.012f, 0.0f, std::abs(crackField - 0.5f)) * Smooth(0.45f, 0.7f, broad);
  Texel t;
  float lum = 0.88f - 0.22f * broad + 0.08f * (fine - 0.5f) - 0.35f * crack;
  t.albedo = {lum * 1.01f, lum, lum * 0.97f};
  t.height = 0.5f + 0.3f * (fine - 0.5f) + 0.2f * broad - 0.4f * crack;
  t.roughness = 1.1f;
  return t;
}

// Faded striped wallpaper with a small lozenge motif, panel seams every half repeat (a 2 m
// repeat: 1 m panels) and water stains.
Texel Wallpaper(const Noise& n, float u, float v) {
  float stripe = 0.5f + 0.5f * std::cos(u * 24 * kTau);
  float cellU = u * 12, cellV = v * 12;
  float mu = cellU - std::floor(cellU) - 0.5f, mv = cellV - std::floor(cellV) - 0.5f;
  // The factor 1.6 makes the motif narrower than tall: it ends 0.125 of a cell to the side but 0.2
  // up and down. With 12 cells to 24 stripes, each motif is centred on the crest of every second
  // stripe.
  float lozenge = Smooth(0.2f, 0.16f, std::abs(mu) * 1.6f + std::abs(mv));
  float inner = Smooth(0.08f, 0.05f, std::abs(mu) * 1.6f + std::abs(mv));
  // Both 0 and 1 are tested because the seam at the edge of the repeat is half on each side.
  float seamU = std::min(std::abs(u - 0.0f), std::min(std::abs(u - 0.5f), std::abs(u - 1.0f)));
  float seam = Smooth(0.0f, 0.002f, seamU);
  float stain = Smooth(0.58f, 0.85f, n.Fbm(u, v, 3, 3, 5, 0.6f, 21));
  float paper = n.Fbm(u, v, 128, 128, 2, 0.5f, 22);
  Texel t;
  float lum = 0.8f + 0.08f * stripe - 0.14f * lozenge + 0.1f * inner + 0.05f * (paper - 0.5f);
  lum *= Mix(0.8f, 1.0f, seam) * (1 - 0.18f * stain);
  t.albedo = {lum * (1.02f + 0.04f * stain), lum, lum * (0.94f - 0.06f * stain)};
  t.height = 0.5f + 0.15f * lozenge + 0.1f * (paper - 0.5f) - 0.3f * (1 - seam);
  t.roughness = 1.0f - 0.15f * lozenge + 0.2f * stain;
  return t;
}

// Glazed square tiles, 8 to a repeat, in two tones, with grout.
Texel Tiles(const Noise& n, float u, float v) {
  constexpr int kCount = 8;
  float x = u * kCount, y = v * kCount;
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
  float edge = std::min(std::min(fx, 1 - fx), std::min(fy, 1 - fy));
  float tile = Smooth(0.03f, 0.07f, edge);
  // Starts with the colour edge but rises until 0.14 instead of 0.07, so the rounded shoulder lies
  // on the glaze and not in the grout.
  float bevel = Smooth(0.03f, 0.14f, edge);
  // The tile count must stay even, or equal tones would meet where the texture repeats.
  bool dark = ((ix + iy) & 1) != 0;
  float tone = (dark ? 0.62f : 0.9f) * (0.94f + 0.1f * n.Hash(Wrap(ix, kCount), Wrap(iy, kCount), 31));
  float grime = n.Fbm(u, v, 4, 4, 4, 0.5f, 32);
  float glaze = n.Fbm(u, v, 32, 32, 2, 0.5f, 33);
  float grout = 0.42f * (0.8f + 0.4f * grime);
  Texel t;
  float lum = Mix(grout, tone * (0.95f + 0.08f * (glaze - 0.5f)) * (1 - 0.15f * grime), tile);
  t.albedo = {lum, lum * 1.0f, lum * 0.98f};
  t.height = 0.25f + 0.75f * bevel;
  t.roughness = Mix(1.4f, 0.45f + 0.2f * grime, tile);
  return t;
}

// Unfinished planks for furniture and doors: a strong grain with knots, a joint every 25 cm.
Texel RoughWood(const Noise& n, float u, float v) {
  constexpr int kPlanks = 4;
  float plankF = v * kPlanks;
  int plank = static_cast<int>(std::floor(plankF));
  float across = plankF - static_cast<float>(plank);
  float bend = 0;
  // Knots bend the grain around them.
  for (int k = 0; k < 2; ++k) {
    // Keeping kv within 0.25 to 0.75 places knots away from the plank's joints.
    float ku = n.Hash(plank, k, 41), kv = 0.25f + 0.5f * n.Hash(plank, k, 42);
    float du = u - ku;
    // Takes the shorter way round the repeat: 0.9 becomes -0.1, so a knot near one edge also bends
    // the grain at the other.
    du -= std::round(du);
    float dv = (across - kv) * 0.25f;
    // The weights 9 and 400 stretch a knot to almost seven times as long along the grain as across
    // it.
    float d2 = du * du * 9 + dv * dv * 400;
    // The sign flips across the knot's centre line, so the grain shifts opposite ways on its two
    // sides.
    bend += 0.35f * std::exp(-d2 * 40) * (dv > 0 ? 1.0f : -1.0f);
  }
  float wobble = n.Fbm(u, v, 2, 8, 4, 0.5f, 43);
  float ring = 0.5f + 0.5f * std::sin((across * 7 + wobble * 6 + bend * 6 + n.Hash(plank, 0, 44) * 5) * kTau);
  float fibres = n.Fbm(u, v, 6, 128, 3, 0.6f, 45);
  float edge = std::min(across, 1 - across);
  float joint = Smooth(0.0f, 0.025f, edge);
  Texel t;
  float lum = (0.7f + 0.18f * ring + 0.18f * (fibres - 0.5f)) * (0.88f + 0.2f * n.Hash(plank, 1, 46));
  lum *= Mix(0.3f, 1.0f, joint);
  t.albedo = {lum * 1.04f, lum, lum * 0.94f};
  t.height = 0.3f + 0.4f * joint + 0.2f * ring * joint + 0.1f * fibres;
  t.roughness = 1.1f + 0.2f * (fibres - 0.5f);
  return t;
}

// Worn sheet metal: brushed streaks, scratches and patches of rust.
Texel Metal(const Noise& n, float u, float v) {
  // Two cells along u against 256 along v draw the noise out into long streaks.
  float brushed = n.Fbm(u, v, 2, 256, 3, 0.5f, 51);
  float rustField = n.Fbm(u, v, 4, 4, 5, 0.55f, 52);
  float rust = Smooth(0.56f, 0.66f, rustField);
  float pits = n.Fbm(u, v, 40, 40, 2, 0.5f, 53);
  // Scratches: straight lines across the sheet, each showing where the wear field lets it.
  const float wear = n.Fbm(u, v, 3, 3, 2, 0.5f, 56);
  float scratch = 0;
  for (int s = 0; s < 6; ++s) {
    float a = n.Hash(s, 0, 54) * kTau, c = n.Hash(s, 1, 55);
    // A line lies where the fraction is 0.5. Adding 4 keeps the sum positive for any angle, since
    // fmod returns a negative remainder for a negative input.
    float d = std::abs(std::fmod(u * std::cos(a) + v * std::sin(a) + c + 4.0f, 1.0f) - 0.5f);
    // Later scratches need more wear: the first begins to show at 0.4, the sixth at 0.6.
    float threshold = 0.4f + 0.04f * static_cast<float>(s);
    scratch = std::max(scratch, Smooth(0.003f, 0.0f, d) * Smooth(threshold, threshold + 0.1f, wear));
  }
  Texel t;
  float lum = 0.72f + 0.12f * (brushed - 0.5f) + 0.2f * scratch;
  Vector3 steel{lum, lum, lum * 1.02f};
  Vector3 rusty{0.62f * (0.8f + 0.4f * pits), 0.38f * (0.8f + 0.4f * pits), 0.22f * (0.8f + 0.4f * pits)};
  t.albedo = steel + (rusty - steel) * rust;
  t.height = 0.5f + 0.05f * (brushed - 0.5f) + 0.3f * rust * pits - 0.2f * scratch;
  t.roughness = Mix(0.7f + 0.3f * brushed, 1.9f, rust);
  return t;
}

// Worn upholstery: a fine weave with lumps and darker wear.
Texel Fabric(const Noise& n, float u, float v) {
  constexpr float kThreads = 96;
  float warp = 0.5f + 0.5f * std::sin(u * kThreads * kTau);
  float weft = 0.5f + 0.5f * std::sin(v * kThreads * kTau);
  // Alternates the visible thread over a checkerboard of half-thread squares. The 192 squares per
  // side are even, so the pattern meets itself; 96 waves need well over 192 texels across to show.
  bool over =
      (static_cast<int>(std::floor(u * kThreads * 2)) + static_cast<int>(std::floor(v * kThreads * 2))) & 1;
  float weave = over ? warp : weft;
  float lumps = n.Fbm(u, v, 6, 6, 4, 0.5f, 61);
  float wear = Smooth(0.5f, 0.75f, n.Fbm(u, v, 2, 2, 4, 0.5f, 62));
  Texel t;
  float lum = (0.72f + 0.2f * weave + 0.12f * (lumps - 0.5f)) * (1 - 0.2f * wear);
  t.albedo = {lum, lum, lum};
  t.height = 0.35f + 0.5f * weave + 0.15f * lumps;
  t.roughness = 1.3f;
  return t;
}

// The yard: rounded cobbles half a metre across, set in dirt and moss.
Texel YardStone(const Noise& n, float u, float v) {
  // Sampling the cells at a displaced point, up to 0.02 of the repeat away, makes the stone
  // outlines irregular. The displacement is itself periodic, and the wrap below brings the point
  // back into [0, 1).
  float wu = u + 0.04f * (n.Fbm(u, v, 4, 4, 3, 0.5f, 71) - 0.5f);
  float wv = v + 0.04f * (n.Fbm(u, v, 4, 4, 3, 0.5f, 72) - 0.5f);
  wu -= std::floor(wu);
  wv -= std::floor(wv);
  Cells c = NearestCells(n, wu, wv, 6, 0.8f);
  // Zero midway between the two nearest points and growing towards a stone's middle, so small
  // values mark the joints.
  float gap = c.f2 - c.f1;
  float stone = Smooth(0.04f, 0.14f, gap);
  // The square root climbs steeply at the joint and flattens by a gap of about 0.45, which gives a
  // rounded top.
  float dome = std::sqrt(Clamp01(gap * 2.2f));
  float tone = 0.7f + 0.3f * n.Hash(c.cellX, c.cellY, 73);
  float grit = n.Fbm(u, v, 32, 32, 3, 0.5f, 74);
  float moss = n.Fbm(u, v, 5, 5, 3, 0.5f, 75);
  Texel t;
  float lum = tone * (0.8f + 0.25f * (grit - 0.5f));
  Vector3 rock{lum, lum * 0.98f, lum * 0.93f};
  float dirtLum = 0.35f + 0.15f * grit;
  Vector3 dirt{dirtLum * 0.9f, dirtLum * (1.0f + 0.3f * moss), dirtLum * 0.7f};
  t.albedo = dirt + (rock - dirt) * stone;
  t.height = 0.15f + 0.75f * dome * stone + 0.1f * grit;
  t.roughness = Mix(1.5f, 1.0f + 0.2f * grit, stone);
  return t;
}

// A torch's beam on a wall: a hot centre, a darker band, the bright ring of the reflector and a
// soft fall to nothing at the cone's edge, all a little uneven.
Texel TorchCookie(const Noise& n, float u, float v) {
  float x = u * 2 - 1, y = v * 2 - 1;
  float r = std::hypot(x, y);
  float a = std::atan2(y, x) / kTau + 0.5f;
  // The angle serves as the periodic coordinate, so the noise closes up where atan2 jumps from
  // half a turn to minus half a turn.
  float wobble = n.Fbm(a, 0.0f, 7, 1, 3, 0.5f, 81) - 0.5f;
  float rr = r * (1 + 0.06f * wobble);
  float hot = std::exp(-rr * rr * 18);
  float band = 1 - 0.25f * std::exp(-std::pow((rr - 0.42f) / 0.1f, 2.0f));
  float ring = 0.3f * std::exp(-std::pow((rr - 0.62f) / 0.07f, 2.0f)) *
               (0.8f + 0.4f * (n.Fbm(a, 0.0f, 11, 1, 2, 0.5f, 82)));
  // At r = 1 the wobble leaves rr at 0.97 or more, past the 0.95 where this reaches zero; the
  // other terms are negligible there, so the light ends before the image border.
  float body = 0.55f * Smooth(0.95f, 0.5f, rr);
  float dust = 0.9f + 0.1f * n.Fbm(u, v, 6, 6, 3, 0.5f, 83);
  Texel t;
  float lum = Clamp01((0.45f * hot + body * band + ring) * dust);
  t.albedo = {lum, lum, lum};
  return t;
}

std::uint32_t SeedOf(std::string_view name) {
  std::uint32_t h = 2166136261u;
  // The cast avoids sign extension, which would make the seed of a non-ASCII name depend on
  // whether char is signed. Renaming a recipe changes its seed and so its look.
  for (char c : name) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return h;
}

const Recipe* FindRecipe(std::string_view name) {
  // Built once and not changed afterwards, so the returned pointers stay valid.
  static const std::vector<std::pair<std::string_view, Recipe>> recipes = {
      {"floorboards", Floorboards}, {"plaster", Plaster}, {"wallpaper", Wallpaper}, {"tiles", Tiles},
      {"roughwood", RoughWood},     {"metal", Metal},     {"fabric", Fabric},       {"yardstone", YardStone},
      {"torch", TorchCookie}};
  for (const auto& [n, r] : recipes)
    if (n == name) return &r;
  return nullptr;
}

std::uint8_t Byte(float x) {
  // Clamping first keeps the rounded value within a byte; 0.5 becomes 128.
  return static_cast<std::uint8_t>(std::lround(Clamp01(x) * 255));
}

}  // namespace

const std::vector<SurfaceRecipe>& SurfaceRecipes() {
  // Names must match those in FindRecipe, as MakeSurface fails for a name found in only one table.
  // The torch's bumpiness of 0 leaves its normals flat.
  static const std::vector<SurfaceRecipe> recipes = {
      {"floorboards", false, 3.0f}, {"plaster", false, 2.0f},   {"wallpaper", false, 1.5f},
      {"tiles", false, 3.0f},       {"roughwood", false, 3.0f}, {"metal", false, 1.5f},
      {"fabric", false, 2.5f},      {"yardstone", false, 4.0f}, {"torch", true, 0.0f}};
  return recipes;
}

bool MakeSurface(std::string_view name, int size, TextureImage& albedo, TextureImage& normal) {
  const Recipe* recipe = FindRecipe(name);
  const auto& list = SurfaceRecipes();
  auto info = std::find_if(list.begin(), list.end(), [&](const SurfaceRecipe& r) { return r.name == name; });
  // Checked before the outputs are assigned, so a failed call leaves both images as they were.
  if (!recipe || info == list.end() || size <= 0) return false;
  Noise noise{SeedOf(name)};
  const std::size_t count = static_cast<std::size_t>(size) * size;
  std::vector<float> height(count);
  albedo = {size, size, std::vector<std::uint8_t>(count * 4)};
  normal = {size, size, std::vector<std::uint8_t>(count * 4)};
  std::vector<float> roughness(count);
  const float inv = 1.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * size + x;
      // Sampling at centres keeps u and v off 0 and 1: size 4 gives 0.125, 0.375, 0.625 and 0.875.
      Texel t = (*recipe)(noise, (static_cast<float>(x) + 0.5f) * inv, (static_cast<float>(y) + 0.5f) * inv);
      albedo.rgba[i * 4 + 0] = Byte(t.albedo.x);
      albedo.rgba[i * 4 + 1] = Byte(t.albedo.y);
      albedo.rgba[i * 4 + 2] = Byte(t.albedo.z);
      albedo.rgba[i * 4 + 3] = 255;
      height[i] = t.height;
      roughness[i] = t.roughness;
    }
  // The normal from the height's slope (central differences, wrapping at the edges). Texture
  // space: +x along u, +y along v, +z out of the surface.
  const float strength = info->bumpiness * static_cast<float>(size) / 256.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      auto h = [&](int px, int py) {
        return height[static_cast<std::size_t>(Wrap(py, size)) * size + Wrap(px, size)];
      };
      // Doubling the size about halves the height step between neighbours, and strength grows with
      // size to make up for it: bumpiness 3 gives 3 at 256 and 6 at 512. Slopes thus look alike at
      // each resolution.
      float dx = (h(x + 1, y) - h(x - 1, y)) * 0.5f * strength;
      float dy = (h(x, y + 1) - h(x, y - 1)) * 0.5f * strength;
      // Negated so that the normal leans away from the rising side. A flat spot gives (0, 0, 1),
      // stored as 128, 128, 255.
      Vector3 nrm = glm::normalize(Vector3(-dx, -dy, 1));
      const std::size_t i = static_cast<std::size_t>(y) * size + x;
      normal.rgba[i * 4 + 0] = Byte(nrm.x * 0.5f + 0.5f);
      normal.rgba[i * 4 + 1] = Byte(nrm.y * 0.5f + 0.5f);
      normal.rgba[i * 4 + 2] = Byte(nrm.z * 0.5f + 0.5f);
      // Halved so that factors up to 2 fit in the alpha byte: 1 is stored as 128 and rust's 1.9 as
      // 242.
      normal.rgba[i * 4 + 3] = Byte(roughness[i] * 0.5f);
    }
  return true;
}

}  // namespace engine
