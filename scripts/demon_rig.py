#!/usr/bin/env python3
# Writes the demon's body and motion: assets/templates/Demon.json (the rig built from the
# renderer's primitives, with its components) and, in assets/animations/, the clips of its
# walking and crawling bodies and their two animator controllers.
#
# The poses are joint angles in the engine's conventions (Euler degrees, Z then X then Y; +X
# pitches a limb backwards, +Y turns right); the crawl's hands and feet are placed by a
# two-bone reach, and every key is set down so that the lowest foot or hand meets the floor.
#
#   scripts/demon_rig.py [ASSETS_DIR] [--report]
import json, math, os, sys

OUT = next((a for a in sys.argv[1:] if not a.startswith('--')),
           os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets'))

# ---------------------------------------------------------------- math (engine conventions)
def rx(a):
    c, s = math.cos(a), math.sin(a)
    return [[1, 0, 0], [0, c, -s], [0, s, c]]
def ry(a):
    c, s = math.cos(a), math.sin(a)
    return [[c, 0, s], [0, 1, 0], [-s, 0, c]]
def rz(a):
    c, s = math.cos(a), math.sin(a)
    return [[c, -s, 0], [s, c, 0], [0, 0, 1]]
def mm(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
def mv(a, v):
    return [sum(a[i][k] * v[k] for k in range(3)) for i in range(3)]
def tr(a):
    return [[a[j][i] for j in range(3)] for i in range(3)]
def euler(d):
    x, y, z = (math.radians(v) for v in d)
    return mm(mm(ry(y), rx(x)), rz(z))
def add(a, b): return [a[i] + b[i] for i in range(3)]
def sub(a, b): return [a[i] - b[i] for i in range(3)]

# ---------------------------------------------------------------- skeleton
# name: (parent, rest local position)
J = {
    'Rig': (None, [0, 0, 0]),
    'Hips': ('Rig', [0, 1.08, 0]),
    'Spine': ('Hips', [0, 0.08, 0]),
    'Chest': ('Spine', [0, 0.5, 0]),
    'Neck': ('Chest', [0, 0.3, 0.04]),
    'Head': ('Neck', [0, 0.15, 0.03]),
    'Jaw': ('Head', [0, 0.05, 0.09]),
    'ShoulderL': ('Chest', [-0.3, 0.2, 0]),
    'ElbowL': ('ShoulderL', [0, -0.64, 0]),
    'HandL': ('ElbowL', [0, -0.6, 0]),
    'ShoulderR': ('Chest', [0.3, 0.2, 0]),
    'ElbowR': ('ShoulderR', [0, -0.64, 0]),
    'HandR': ('ElbowR', [0, -0.6, 0]),
    'ThighL': ('Hips', [-0.14, -0.02, 0]),
    'KneeL': ('ThighL', [0, -0.53, 0]),
    'FootL': ('KneeL', [0, -0.52, 0]),
    'ThighR': ('Hips', [0.14, -0.02, 0]),
    'KneeR': ('ThighR', [0, -0.53, 0]),
    'FootR': ('KneeR', [0, -0.52, 0]),
}
ORDER = list(J.keys())
def path(name):
    parts = []
    n = name
    while n is not None:
        parts.append(n)
        n = J[n][0]
    return '/'.join(reversed(parts))

ROT_JOINTS = [n for n in ORDER]  # every joint's rotation is keyed
POS_JOINTS = ['Rig', 'Hips']     # and these two positions

def fk(pose):
    """pose: {'rot': {joint: euler}, 'pos': {joint: local pos}} -> world pos and rot per joint."""
    W = {}
    for n in ORDER:
        parent, rest = J[n]
        lp = pose['pos'].get(n, rest)
        lr = euler(pose['rot'].get(n, [0, 0, 0]))
        if parent is None:
            W[n] = ([0, 0, 0] if lp is None else lp, lr)
        else:
            pp, pr = W[parent]
            W[n] = (add(pp, mv(pr, lp)), mm(pr, lr))
    return W

def tips(W):
    """Points that may touch the ground: soles, toes, palms, claws."""
    pts = {}
    for side in 'LR':
        fp, fr = W['Foot' + side]
        pts['heel' + side] = add(fp, mv(fr, [0, -0.05, -0.05]))
        pts['toe' + side] = add(fp, mv(fr, [0, -0.05, 0.2]))
        hp, hr = W['Hand' + side]
        pts['hand' + side] = add(hp, mv(hr, [0, -0.16, 0.04]))
    return pts

# ---------------------------------------------------------------- two-bone IK
def solve_limb(pose, root, mid, target_world, a, b, elbow_back):
    """Bends root/mid in the root parent's YZ plane so that the end reaches target_world."""
    W = fk(pose)
    parent = J[root][0]
    pp, pr = W[parent]
    rp = add(pp, mv(pr, pose['pos'].get(root, J[root][1])))
    local = mv(tr(pr), sub(target_world, rp))
    y, z = local[1], local[2]
    d = max(0.05, min(a + b - 0.002, math.hypot(y, z)))
    t = math.atan2(-z, -y)
    alpha = math.acos(max(-1, min(1, (a * a + d * d - b * b) / (2 * a * d))))
    beta = math.acos(max(-1, min(1, (a * a + b * b - d * d) / (2 * a * b))))
    bend = math.pi - beta
    keep = pose['rot'].get(root, [0, 0, 0])
    if elbow_back:  # arms: upper arm back, forearm forward
        pose['rot'][root] = [math.degrees(t + alpha), keep[1], keep[2]]
        pose['rot'][mid] = [-math.degrees(bend), 0, 0]
    else:  # legs: thigh forward, shin back
        pose['rot'][root] = [math.degrees(t - alpha), keep[1], keep[2]]
        pose['rot'][mid] = [math.degrees(bend), 0, 0]

ARM = (0.64, 0.6 + 0.1)
LEG = (0.53, 0.52 + 0.05)

def ground(pose, points=None, lift=0.0):
    """Moves the Rig so the lowest of the contact points rests on the floor."""
    W = fk(pose)
    pts = tips(W)
    if points:
        pts = {k: v for k, v in pts.items() if k in points}
    low = min(p[1] for p in pts.values())
    rig = pose['pos'].get('Rig', [0, 0, 0])
    pose['pos']['Rig'] = [rig[0], rig[1] - low + lift, rig[2]]

def copy(p):
    return {'rot': {k: list(v) for k, v in p['rot'].items()}, 'pos': {k: list(v) for k, v in p['pos'].items()}}

def lerp_pose(a, b, u):
    out = copy(a)
    for k in set(a['rot']) | set(b['rot']):
        va, vb = a['rot'].get(k, [0, 0, 0]), b['rot'].get(k, [0, 0, 0])
        out['rot'][k] = [va[i] + (vb[i] - va[i]) * u for i in range(3)]
    for k in set(a['pos']) | set(b['pos']):
        va, vb = a['pos'].get(k, J[k][1]), b['pos'].get(k, J[k][1])
        out['pos'][k] = [va[i] + (vb[i] - va[i]) * u for i in range(3)]
    return out

# ---------------------------------------------------------------- walking poses
def walk_base():
    return {'rot': {
        'Rig': [0, 0, 0], 'Hips': [8, 0, 0], 'Spine': [16, 0, 0], 'Chest': [12, 0, 0],
        'Neck': [-14, 0, 0], 'Head': [-18, 0, 0], 'Jaw': [8, 0, 0],
        'ShoulderL': [-14, 0, -9], 'ElbowL': [-22, 0, 0], 'HandL': [-12, 0, 0],
        'ShoulderR': [-14, 0, 9], 'ElbowR': [-22, 0, 0], 'HandR': [-12, 0, 0],
        'ThighL': [-12, 0, -3], 'KneeL': [10, 0, 0], 'FootL': [-6, 0, 0],
        'ThighR': [-12, 0, 3], 'KneeR': [10, 0, 0], 'FootR': [-6, 0, 0]},
        'pos': {'Rig': [0, 0, 0], 'Hips': [0, 1.08, 0]}}

def clip(name, length, wrap, keys):
    """keys: list of (time, pose). Every joint rotation and the two positions are keyed."""
    curves = []
    for n in POS_JOINTS:
        curves.append({'path': path(n), 'property': 'position',
                       'keys': [[round(t, 4)] + [round(v, 4) for v in p['pos'].get(n, J[n][1])] for t, p in keys]})
    for n in ROT_JOINTS:
        curves.append({'path': path(n), 'property': 'rotation',
                       'keys': [[round(t, 4)] + [round(v, 2) for v in p['rot'].get(n, [0, 0, 0])] for t, p in keys]})
    return {'name': name, 'length': length, 'wrapMode': wrap, 'curves': curves}

def sampled(name, length, wrap, n, fn):
    keys = [(length * i / n, fn(i / n)) for i in range(n + 1)]
    return clip(name, length, wrap, keys)

def w_idle(u):
    p = walk_base()
    w = 2 * math.pi * u
    p['rot']['Chest'][0] += 3 * math.sin(w)
    p['rot']['ShoulderL'][0] += 3 * math.sin(w + 0.5)
    p['rot']['ShoulderR'][0] += 3 * math.sin(w + 0.9)
    p['rot']['Head'][2] = 10 * math.sin(w) if u < 0.5 else 4 * math.sin(w)
    p['rot']['Head'][1] = 8 * math.sin(w * 0.5 + 1)
    p['rot']['Jaw'][0] = 8 + 6 * max(0, math.sin(w * 2))
    p['rot']['HandL'][0] += 8 * math.sin(w + 1.3)
    p['rot']['HandR'][0] += 8 * math.sin(w + 2.1)
    ground(p)
    return p

def w_walk(u):
    p = walk_base()
    w = 2 * math.pi * u
    s, c = math.sin(w), math.cos(w)
    p['rot']['ThighL'][0] += -26 * s
    p['rot']['ThighR'][0] += 26 * s
    p['rot']['KneeL'][0] += 40 * max(0, c)
    p['rot']['KneeR'][0] += 40 * max(0, -c)
    p['rot']['FootL'][0] += 12 * s
    p['rot']['FootR'][0] += -12 * s
    p['rot']['ShoulderL'][0] += 22 * s
    p['rot']['ShoulderR'][0] += -22 * s
    p['rot']['ElbowL'][0] += -14 * max(0, -s)
    p['rot']['ElbowR'][0] += -14 * max(0, s)
    p['rot']['Spine'][1] = 6 * s
    p['rot']['Chest'][2] = 3 * s
    p['rot']['Head'][0] += 4 * math.cos(2 * w)
    p['rot']['Rig'][2] = 2 * s
    ground(p)
    return p

def w_hurt(u):
    p = walk_base()
    w = 2 * math.pi * u
    shake = math.sin(w * 3)
    p['rot']['Spine'] = [-6 + 4 * shake, 6 * shake, 0]
    p['rot']['Chest'] = [-8, 0, 4 * shake]
    p['rot']['Neck'] = [10, 0, 0]
    p['rot']['Head'] = [18 + 6 * shake, 10 * shake, 8 * shake]
    p['rot']['Jaw'] = [26, 0, 0]
    p['rot']['ShoulderL'] = [-75 - 8 * shake, 0, 22]
    p['rot']['ShoulderR'] = [-80 + 8 * shake, 0, -22]
    p['rot']['ElbowL'] = [-115, 0, 0]
    p['rot']['ElbowR'] = [-110, 0, 0]
    p['rot']['HandL'] = [-30, 0, 0]
    p['rot']['HandR'] = [-30, 0, 0]
    p['rot']['ThighL'] = [-4, 0, -8]
    p['rot']['ThighR'] = [-20, 0, 8]
    p['rot']['KneeL'] = [8, 0, 0]
    p['rot']['KneeR'] = [30, 0, 0]
    ground(p)
    return p

def w_burn(u):
    p = walk_base()
    w = 2 * math.pi * u
    p['rot']['Spine'] = [4 + 10 * math.sin(w), 22 * math.sin(w), 8 * math.sin(2 * w)]
    p['rot']['Chest'] = [-12 + 6 * math.sin(2 * w), -14 * math.sin(w + 1), 10 * math.cos(w)]
    p['rot']['Neck'] = [-20, 0, 0]
    p['rot']['Head'] = [-30 + 14 * math.sin(2 * w), 30 * math.sin(w + 0.6), 20 * math.cos(2 * w)]
    p['rot']['Jaw'] = [34, 0, 0]
    p['rot']['ShoulderL'] = [-150 + 40 * math.sin(w), 0, -30 - 25 * math.sin(2 * w)]
    p['rot']['ShoulderR'] = [-150 - 40 * math.sin(w), 0, 30 + 25 * math.cos(2 * w)]
    p['rot']['ElbowL'] = [-50 - 30 * math.sin(2 * w), 0, 0]
    p['rot']['ElbowR'] = [-50 - 30 * math.cos(2 * w), 0, 0]
    p['rot']['HandL'] = [-40, 0, 20 * math.sin(3 * w)]
    p['rot']['HandR'] = [-40, 0, -20 * math.sin(3 * w)]
    p['rot']['ThighL'] = [-14 + 10 * math.sin(w), 0, -8]
    p['rot']['ThighR'] = [-14 - 10 * math.sin(w), 0, 8]
    p['rot']['KneeL'] = [20 + 10 * math.sin(w), 0, 0]
    p['rot']['KneeR'] = [20 - 10 * math.sin(w), 0, 0]
    ground(p)
    return p

def w_strike_keys():
    base = walk_base()
    wind = copy(base)
    wind['rot']['Spine'] = [4, -24, 0]
    wind['rot']['Chest'] = [0, -14, -6]
    wind['rot']['ShoulderR'] = [-165, 0, 40]
    wind['rot']['ElbowR'] = [-60, 0, 0]
    wind['rot']['HandR'] = [-20, 0, 0]
    wind['rot']['ShoulderL'] = [-40, 0, -30]
    wind['rot']['Jaw'] = [30, 0, 0]
    wind['rot']['Head'] = [-26, 10, 0]
    swipe = copy(base)
    swipe['rot']['Spine'] = [36, 26, 0]
    swipe['rot']['Chest'] = [18, 16, 8]
    swipe['rot']['ShoulderR'] = [-55, 0, -20]
    swipe['rot']['ElbowR'] = [-12, 0, 0]
    swipe['rot']['HandR'] = [-10, 0, 0]
    swipe['rot']['ShoulderL'] = [10, 0, -20]
    swipe['rot']['Jaw'] = [36, 0, 0]
    swipe['rot']['Head'] = [-30, -10, 0]
    swipe['rot']['ThighR'] = [-40, 0, 3]
    swipe['rot']['KneeR'] = [40, 0, 0]
    for p in (base, wind, swipe):
        ground(p)
    follow = lerp_pose(swipe, base, 0.4)
    ground(follow)
    return [(0, base), (0.3, wind), (0.42, wind), (0.55, swipe), (0.7, follow), (0.95, copy(base))]

def w_kill_keys():
    base = walk_base()
    lunge = copy(base)
    lunge['rot']['Hips'] = [18, 0, 0]
    lunge['rot']['Spine'] = [30, 0, 0]
    lunge['rot']['Chest'] = [14, 0, 0]
    lunge['rot']['Neck'] = [-24, 0, 0]
    lunge['rot']['Head'] = [-44, 0, 0]
    lunge['rot']['Jaw'] = [44, 0, 0]
    lunge['rot']['ShoulderL'] = [-100, 0, -72]
    lunge['rot']['ShoulderR'] = [-100, 0, 72]
    lunge['rot']['ElbowL'] = [-70, 0, 0]
    lunge['rot']['ElbowR'] = [-70, 0, 0]
    lunge['rot']['HandL'] = [-30, 0, 0]
    lunge['rot']['HandR'] = [-30, 0, 0]
    lunge['rot']['ThighL'] = [-70, 0, -8]
    lunge['rot']['ThighR'] = [-70, 0, 8]
    lunge['rot']['KneeL'] = [95, 0, 0]
    lunge['rot']['KneeR'] = [95, 0, 0]
    lunge['rot']['FootL'] = [-10, 0, 0]
    lunge['rot']['FootR'] = [-10, 0, 0]
    lunge['pos']['Hips'] = [0, 1.08, -0.55]
    rear = copy(base)
    rear['rot']['Spine'] = [-4, 0, 0]
    rear['rot']['Chest'] = [-6, 0, 0]
    rear['rot']['Head'] = [-34, 0, 0]
    rear['rot']['Jaw'] = [40, 0, 0]
    rear['rot']['ShoulderL'] = [-150, 0, -60]
    rear['rot']['ShoulderR'] = [-150, 0, 60]
    rear['rot']['ElbowL'] = [-30, 0, 0]
    rear['rot']['ElbowR'] = [-30, 0, 0]
    hold = copy(lunge)
    hold['rot']['Jaw'] = [48, 0, 0]
    hold['rot']['Head'] = [-40, 0, 7]
    for p in (base, rear, lunge, hold):
        ground(p, ['heelL', 'heelR', 'toeL', 'toeR'])
    return [(0, base), (0.25, rear), (0.45, lunge), (0.6, lunge), (1.2, hold)]

def w_die_keys():
    base = walk_base()
    stagger = copy(base)
    stagger['rot']['Spine'] = [-14, 12, 0]
    stagger['rot']['Head'] = [20, 20, 10]
    stagger['rot']['Jaw'] = [40, 0, 0]
    stagger['rot']['ShoulderL'] = [-60, 0, -40]
    stagger['rot']['ShoulderR'] = [-40, 0, 50]
    ground(stagger)
    knees = copy(base)
    knees['rot']['ThighL'] = [-80, 0, -6]
    knees['rot']['ThighR'] = [-80, 0, 6]
    knees['rot']['KneeL'] = [150, 0, 0]
    knees['rot']['KneeR'] = [150, 0, 0]
    knees['rot']['Hips'] = [0, 0, 0]
    knees['rot']['Spine'] = [24, 0, 0]
    knees['rot']['Head'] = [30, 0, 12]
    knees['rot']['ShoulderL'] = [0, 0, -15]
    knees['rot']['ShoulderR'] = [0, 0, 15]
    knees['rot']['ElbowL'] = [-10, 0, 0]
    knees['rot']['ElbowR'] = [-10, 0, 0]
    ground(knees)
    down = copy(knees)
    down['rot']['Rig'] = [82, 0, 0]
    down['rot']['ThighL'] = [-10, 0, -8]
    down['rot']['ThighR'] = [-20, 0, 8]
    down['rot']['KneeL'] = [30, 0, 0]
    down['rot']['KneeR'] = [50, 0, 0]
    down['rot']['Spine'] = [6, 0, 0]
    down['rot']['Chest'] = [0, 0, 0]
    down['rot']['Neck'] = [0, 0, 0]
    down['rot']['Head'] = [-10, 60, 0]
    down['rot']['Jaw'] = [30, 0, 0]
    down['rot']['ShoulderL'] = [-150, 0, -30]
    down['rot']['ShoulderR'] = [-90, 0, 60]
    down['rot']['ElbowL'] = [-10, 0, 0]
    down['rot']['ElbowR'] = [-40, 0, 0]
    down['pos']['Rig'] = [0, 0, 0]
    # the fall pivots about the knees: lay the body ahead of where it knelt
    W = fk(down)
    low = min(p[1] for p in list(tips(W).values()) + [W[n][0] for n in ORDER])
    down['pos']['Rig'] = [0, -low + 0.12, -0.9]
    mid = lerp_pose(knees, down, 0.5)
    mid['rot']['Rig'] = [40, 0, 0]
    W = fk(mid)
    low = min(p[1] for p in list(tips(W).values()) + [W[n][0] for n in ORDER])
    mid['pos']['Rig'] = [0, mid['pos']['Rig'][1] - low + 0.05, -0.4]
    return [(0, base), (0.25, stagger), (0.7, knees), (1.0, mid), (1.3, down), (1.6, down)]

# ---------------------------------------------------------------- crawling poses
HIPS_Z = -0.55

def crawl_base(u=0.0, gait=0.0):
    p = {'rot': {
        'Rig': [0, 0, 0], 'Hips': [76, 0, 0], 'Spine': [8, 0, 0], 'Chest': [4, 0, 0],
        'Neck': [-48, 0, 0], 'Head': [-38, 0, 0], 'Jaw': [12, 0, 0],
        'ShoulderL': [0, 0, -18], 'ShoulderR': [0, 0, 18], 'HandL': [60, 0, 0], 'HandR': [60, 0, 0],
        'ThighL': [0, 0, -22], 'ThighR': [0, 0, 22], 'FootL': [50, 0, 0], 'FootR': [50, 0, 0]},
        'pos': {'Rig': [0, 0, 0], 'Hips': [0, 0.7, HIPS_Z]}}
    return p

def crawl_pose(u, stride, lift, sway):
    """A diagonal gait: left hand with right foot, then right hand with left foot."""
    p = crawl_base()
    w = 2 * math.pi * u
    p['pos']['Hips'][1] = 0.7 + 0.03 * math.cos(2 * w)
    p['rot']['Spine'][1] = sway * math.sin(w)
    p['rot']['Head'][1] = -sway * 0.6 * math.sin(w)
    p['rot']['Head'][2] = 4 * math.sin(w)
    W = fk(p)
    def foot(phase):
        # stance: on the floor sliding back; swing: lifted coming forward
        q = (u + phase) % 1.0
        if q < 0.6:
            s = 0.5 - q / 0.6
            return stride * s, 0.0
        s = -0.5 + (q - 0.6) / 0.4
        return stride * s, lift * math.sin(math.pi * (q - 0.6) / 0.4)
    for side, sx, phase in (('L', -1, 0.0), ('R', 1, 0.5)):
        sp = W['Shoulder' + side][0]
        dz, dy = foot(phase)
        solve_limb(p, 'Shoulder' + side, 'Elbow' + side, [sx * 0.5, dy + 0.06, sp[2] + 0.3 + dz], *ARM, True)
    W = fk(p)
    for side, sx, phase in (('R', 1, 0.0), ('L', -1, 0.5)):
        tp = W['Thigh' + side][0]
        dz, dy = foot(phase)
        solve_limb(p, 'Thigh' + side, 'Knee' + side, [sx * 0.42, dy + 0.07, tp[2] - 0.05 + dz], *LEG, False)
    return p

def c_idle(u):
    p = crawl_pose(0.0, 0.0, 0.0, 0)
    w = 2 * math.pi * u
    p['rot']['Chest'][0] += 3 * math.sin(w)
    p['rot']['Head'][2] = 16 * math.sin(w) if u < 0.5 else 6 * math.sin(w)
    p['rot']['Head'][1] = 10 * math.sin(0.5 * w + 1)
    p['rot']['Jaw'][0] = 12 + 8 * max(0, math.sin(2 * w))
    return p

def c_crawl(u):
    return crawl_pose(u, 0.55, 0.16, 8)

def c_hurt(u):
    p = crawl_pose(0.0, 0.0, 0.0, 0)
    w = 2 * math.pi * u
    shake = math.sin(3 * w)
    p['pos']['Hips'][1] = 0.6
    p['rot']['Hips'][0] = 60
    p['rot']['Spine'] = [-6 + 5 * shake, 10 * shake, 0]
    p['rot']['Head'] = [10 + 8 * shake, 16 * shake, 14 * shake]
    p['rot']['Neck'] = [-30, 0, 0]
    p['rot']['Jaw'] = [32, 0, 0]
    W = fk(p)
    for side, sx in (('L', -1), ('R', 1)):
        sp = W['Shoulder' + side][0]
        solve_limb(p, 'Shoulder' + side, 'Elbow' + side, [sx * 0.6, 0.06, sp[2] + 0.05], *ARM, True)
        tp = W['Thigh' + side][0]
        solve_limb(p, 'Thigh' + side, 'Knee' + side, [sx * 0.45, 0.07, tp[2] + 0.1], *LEG, False)
    return p

def c_strike_keys():
    base = crawl_pose(0.0, 0.0, 0.0, 0)
    rear = copy(base)
    rear['rot']['Hips'][0] = 40
    rear['pos']['Hips'] = [0, 0.75, HIPS_Z - 0.1]
    rear['rot']['Neck'] = [-20, 0, 0]
    rear['rot']['Head'] = [-30, 0, 0]
    rear['rot']['Jaw'] = [38, 0, 0]
    rear['rot']['ShoulderR'] = [-170, 0, 30]
    rear['rot']['ElbowR'] = [-50, 0, 0]
    rear['rot']['ShoulderL'] = [-120, 0, -30]
    rear['rot']['ElbowL'] = [-40, 0, 0]
    swipe = copy(base)
    swipe['pos']['Hips'] = [0, 0.66, HIPS_Z + 0.15]
    swipe['rot']['Jaw'] = [40, 0, 0]
    swipe['rot']['ShoulderR'] = [-165, 0, -15]
    swipe['rot']['ElbowR'] = [-15, 0, 0]
    return [(0, base), (0.3, rear), (0.42, rear), (0.55, swipe), (0.95, copy(base))]

def c_kill_keys():
    base = crawl_pose(0.0, 0.0, 0.0, 0)
    rise = copy(base)
    rise['rot']['Hips'] = [20, 0, 0]
    rise['pos']['Hips'] = [0, 0.85, HIPS_Z]
    rise['rot']['Spine'] = [20, 0, 0]
    rise['rot']['Chest'] = [14, 0, 0]
    rise['rot']['Neck'] = [-10, 0, 0]
    rise['rot']['Head'] = [-28, 0, 0]
    rise['rot']['Jaw'] = [46, 0, 0]
    rise['rot']['ShoulderL'] = [-100, 0, -55]
    rise['rot']['ShoulderR'] = [-100, 0, 55]
    rise['rot']['ElbowL'] = [-40, 0, 0]
    rise['rot']['ElbowR'] = [-40, 0, 0]
    rise['rot']['ThighL'] = [-70, 0, -10]
    rise['rot']['ThighR'] = [-70, 0, 10]
    rise['rot']['KneeL'] = [110, 0, 0]
    rise['rot']['KneeR'] = [110, 0, 0]
    ground(rise, ['heelL', 'heelR', 'toeL', 'toeR'])
    hold = copy(rise)
    hold['rot']['Head'] = [-24, 0, 8]
    return [(0, base), (0.35, rise), (1.2, hold)]

def c_die_keys():
    base = crawl_pose(0.0, 0.0, 0.0, 0)
    thrash = copy(base)
    thrash['rot']['Spine'] = [-10, 20, 10]
    thrash['rot']['Head'] = [-50, 30, 10]
    thrash['rot']['Jaw'] = [44, 0, 0]
    flat = crawl_pose(0.0, 0.0, 0.0, 0)
    flat['pos']['Hips'] = [0, 0.3, HIPS_Z]
    flat['rot']['Hips'] = [88, 0, 0]
    flat['rot']['Spine'] = [2, 0, 12]
    flat['rot']['Chest'] = [0, 0, 0]
    flat['rot']['Neck'] = [-10, 0, 0]
    flat['rot']['Head'] = [0, 70, 0]
    flat['rot']['Jaw'] = [30, 0, 0]
    flat['rot']['ShoulderL'] = [-178, 0, -60]
    flat['rot']['ShoulderR'] = [-160, 0, 70]
    flat['rot']['ElbowL'] = [-10, 0, 0]
    flat['rot']['ElbowR'] = [-30, 0, 0]
    flat['rot']['HandL'] = [0, 0, 0]
    flat['rot']['HandR'] = [0, 0, 0]
    flat['rot']['ThighL'] = [-12, 0, -20]
    flat['rot']['ThighR'] = [-4, 0, 25]
    flat['rot']['KneeL'] = [10, 0, 0]
    flat['rot']['KneeR'] = [25, 0, 0]
    flat['rot']['FootL'] = [0, 0, 0]
    flat['rot']['FootR'] = [0, 0, 0]
    W = fk(flat)
    low = min(p[1] for p in list(tips(W).values()) + [W[n][0] for n in ORDER])
    flat['pos']['Rig'] = [0, -low + 0.1, 0]
    return [(0, base), (0.3, thrash), (0.8, flat), (1.2, flat)]

# ---------------------------------------------------------------- controllers
PARAMS = [{'name': 'locomotion', 'type': 'Float', 'default': 0}, {'name': 'GetDamage', 'type': 'Bool'},
          {'name': 'Burning', 'type': 'Bool'}, {'name': 'Die', 'type': 'Trigger'},
          {'name': 'MeeleeAttack', 'type': 'Trigger'}, {'name': 'Attack', 'type': 'Trigger'}]
STRIDE = 1.8  # metres per walk cycle

def cond(p, mode, th=None):
    c = {'parameter': p, 'mode': mode}
    if th is not None: c['threshold'] = th
    return c

def controller(name, prefix, move, stride, burning):
    states = [{'name': 'Idle', 'clip': prefix + 'Idle'},
              {'name': move, 'clip': prefix + move, 'speed': round(1.0 / stride, 3), 'speedParameter': 'locomotion'},
              {'name': 'Hurt', 'clip': prefix + 'Hurt'}]
    if burning: states.append({'name': 'Burn', 'clip': prefix + 'Burn'})
    states += [{'name': 'Strike', 'clip': prefix + 'Strike'}, {'name': 'Kill', 'clip': prefix + 'Kill'},
               {'name': 'Dead', 'clip': prefix + 'Die'}]
    t = [{'from': 'Any', 'to': 'Dead', 'conditions': [cond('Die', 'If')]},
         {'from': 'Any', 'to': 'Kill', 'conditions': [cond('Attack', 'If')]}]
    hurt_from = ['Idle', move, 'Strike']
    for s in hurt_from:
        t.append({'from': s, 'to': 'Strike', 'conditions': [cond('MeeleeAttack', 'If')], 'canTransitionToSelf': True}) if s != 'Strike' else None
    for s in hurt_from:
        if burning:
            t.append({'from': s, 'to': 'Burn', 'conditions': [cond('GetDamage', 'If'), cond('Burning', 'If')]})
        t.append({'from': s, 'to': 'Hurt', 'conditions': [cond('GetDamage', 'If')]})
    t.append({'from': 'Idle', 'to': move, 'conditions': [cond('locomotion', 'Greater', 0.15)]})
    t.append({'from': move, 'to': 'Idle', 'conditions': [cond('locomotion', 'Less', 0.08)]})
    t.append({'from': 'Strike', 'to': 'Idle', 'exitTime': 1.0})
    if burning:
        t.append({'from': 'Hurt', 'to': 'Burn', 'conditions': [cond('GetDamage', 'If'), cond('Burning', 'If')]})
        t.append({'from': 'Burn', 'to': 'Hurt', 'conditions': [cond('GetDamage', 'If'), cond('Burning', 'IfNot')]})
        t.append({'from': 'Burn', 'to': 'Idle', 'conditions': [cond('GetDamage', 'IfNot')]})
    t.append({'from': 'Hurt', 'to': 'Idle', 'conditions': [cond('GetDamage', 'IfNot')]})
    return {'name': name, 'parameters': PARAMS, 'states': states, 'defaultState': 'Idle', 'transitions': t}

# ---------------------------------------------------------------- output
def write_json(rel, obj, compact_curves=False):
    full = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    if compact_curves:
        lines = ['{"name": %s, "length": %s, "wrapMode": %s,' % (json.dumps(obj['name']), obj['length'], json.dumps(obj['wrapMode'])),
                 ' "curves": [']
        for i, c in enumerate(obj['curves']):
            sep = ',' if i + 1 < len(obj['curves']) else ''
            lines.append('  {"path": %s, "property": %s, "keys": %s}%s' % (json.dumps(c['path']), json.dumps(c['property']), json.dumps(c['keys']), sep))
        lines.append(' ]}')
        text = '\n'.join(lines) + '\n'
    else:
        text = json.dumps(obj, indent=1) + '\n'
    open(full, 'w').write(text)

clips = {
    'Demon_Walk_Idle': sampled('Demon_Walk_Idle', 2.4, 'Loop', 8, w_idle),
    'Demon_Walk_Walk': sampled('Demon_Walk_Walk', 1.0, 'Loop', 8, w_walk),
    'Demon_Walk_Hurt': sampled('Demon_Walk_Hurt', 0.6, 'Loop', 6, w_hurt),
    'Demon_Walk_Burn': sampled('Demon_Walk_Burn', 0.8, 'Loop', 8, w_burn),
    'Demon_Walk_Strike': clip('Demon_Walk_Strike', 0.95, 'Once', w_strike_keys()),
    'Demon_Walk_Kill': clip('Demon_Walk_Kill', 1.2, 'ClampForever', w_kill_keys()),
    'Demon_Walk_Die': clip('Demon_Walk_Die', 1.6, 'ClampForever', w_die_keys()),
    'Demon_Crawl_Idle': sampled('Demon_Crawl_Idle', 2.8, 'Loop', 8, c_idle),
    'Demon_Crawl_Crawl': sampled('Demon_Crawl_Crawl', 1.0, 'Loop', 10, c_crawl),
    'Demon_Crawl_Hurt': sampled('Demon_Crawl_Hurt', 0.6, 'Loop', 6, c_hurt),
    'Demon_Crawl_Strike': clip('Demon_Crawl_Strike', 0.95, 'Once', c_strike_keys()),
    'Demon_Crawl_Kill': clip('Demon_Crawl_Kill', 1.2, 'ClampForever', c_kill_keys()),
    'Demon_Crawl_Die': clip('Demon_Crawl_Die', 1.2, 'ClampForever', c_die_keys()),
}
for name, c in clips.items():
    write_json('animations/%s.anim.json' % name, c, True)
write_json('animations/DemonWalking.controller.json', controller('DemonWalking', 'Demon_Walk_', 'Walk', STRIDE, True))
write_json('animations/DemonCrawling.controller.json', controller('DemonCrawling', 'Demon_Crawl_', 'Crawl', 0.9, False))

# With --report: where the head and the contact points are in each key (metres above the floor).
def report(label, pose):
    W = fk(pose)
    head = add(W['Head'][0], mv(W['Head'][1], [0, 0.14, 0.02]))
    t = tips(W)
    print('%-18s head y=%.2f z=%.2f  low=%s' % (label, head[1], head[2], ' '.join('%s:%.2f' % (k, v[1]) for k, v in sorted(t.items()))))

if '--report' in sys.argv:
    for label, fn in (('walk idle', w_idle), ('walk', w_walk), ('hurt', w_hurt), ('burn', w_burn),
                      ('crawl idle', c_idle), ('crawl', c_crawl), ('crawl hurt', c_hurt)):
        for u in (0, 0.25, 0.5):
            report('%s %.2f' % (label, u), fn(u))
    for label, keys in (('strike', w_strike_keys()), ('kill', w_kill_keys()), ('die', w_die_keys()),
                        ('c strike', c_strike_keys()), ('c kill', c_kill_keys()), ('c die', c_die_keys())):
        for t, p in keys:
            report('%s %.2f' % (label, t), p)

# ---------------------------------------------------------------- template
SKIN = [0.13, 0.085, 0.08]
HIDE = [0.09, 0.06, 0.06]
BONE = [0.55, 0.5, 0.4]
EYE = {'color': [1, 0.35, 0.08], 'emission': [1.0, 0.22, 0.04], 'keywords': ['_EMISSION']}

def mesh(name, shape, pos, scale, color=SKIN, rot=None, material=None):
    o = {'name': name, 'position': [round(v, 3) for v in pos], 'scale': [round(v, 3) for v in scale],
         'components': [{'type': 'MeshRenderer', 'mesh': shape, 'material': material or {'color': color}}]}
    if rot: o['rotation'] = rot
    return o

PARTS = {
    'Hips': [mesh('Pelvis', 'Sphere', [0, -0.02, 0], [0.4, 0.26, 0.3])],
    'Spine': [mesh('Belly', 'Capsule', [0, 0.26, 0.0], [0.28, 0.26, 0.22])],
    'Chest': [mesh('Ribcage', 'Sphere', [0, 0.08, 0.02], [0.58, 0.5, 0.36]),
              mesh('Hump', 'Sphere', [0, 0.14, -0.12], [0.44, 0.4, 0.3], HIDE),
              mesh('Ridge1', 'Capsule', [0, 0.02, -0.24], [0.05, 0.09, 0.05], BONE, [-50, 0, 0]),
              mesh('Ridge2', 'Capsule', [0, 0.17, -0.26], [0.05, 0.11, 0.05], BONE, [-55, 0, 0]),
              mesh('Ridge3', 'Capsule', [0, 0.3, -0.22], [0.045, 0.09, 0.045], BONE, [-60, 0, 0])],
    'Neck': [mesh('NeckMesh', 'Cylinder', [0, 0.07, 0], [0.13, 0.09, 0.13])],
    'Head': [mesh('Skull', 'Sphere', [0, 0.15, 0.0], [0.24, 0.36, 0.3]),
             mesh('Brow', 'Cube', [0, 0.19, 0.15], [0.25, 0.05, 0.07], HIDE, [-12, 0, 0]),
             mesh('Snout', 'Sphere', [0, 0.09, 0.15], [0.16, 0.12, 0.16], HIDE),
             mesh('EyeL', 'Sphere', [-0.065, 0.155, 0.17], [0.06, 0.045, 0.04], material=EYE),
             mesh('EyeR', 'Sphere', [0.065, 0.155, 0.17], [0.06, 0.045, 0.04], material=EYE),
             mesh('HornL', 'Capsule', [-0.1, 0.29, -0.04], [0.04, 0.13, 0.04], BONE, [-40, 0, -28]),
             mesh('HornR', 'Capsule', [0.1, 0.29, -0.04], [0.04, 0.13, 0.04], BONE, [-40, 0, 28])],
    'Jaw': [mesh('JawMesh', 'Cube', [0, -0.02, 0.04], [0.17, 0.05, 0.17], HIDE),
            mesh('Teeth', 'Cube', [0, 0.015, 0.1], [0.14, 0.025, 0.03], BONE)],
}
for side, sx in (('L', -1), ('R', 1)):
    PARTS['Shoulder' + side] = [mesh('ShoulderKnob' + side, 'Sphere', [0, -0.02, 0], [0.2, 0.2, 0.2], HIDE),
                                mesh('UpperArm' + side, 'Capsule', [0, -0.32, 0], [0.11, 0.33, 0.11])]
    PARTS['Elbow' + side] = [mesh('Forearm' + side, 'Capsule', [0, -0.3, 0], [0.085, 0.31, 0.085])]
    PARTS['Hand' + side] = [mesh('Palm' + side, 'Sphere', [0, -0.04, 0.02], [0.12, 0.09, 0.14], HIDE)] + [
        mesh('Claw%s%d' % (side, i), 'Capsule', [x, -0.15, 0.05], [0.02, 0.07, 0.02], BONE, [-20, 0, sx * z])
        for i, (x, z) in enumerate(((-0.04, -8), (0, 0), (0.04, 8)))]
    PARTS['Thigh' + side] = [mesh('ThighMesh' + side, 'Capsule', [0, -0.27, 0], [0.16, 0.28, 0.16])]
    PARTS['Knee' + side] = [mesh('Shin' + side, 'Capsule', [0, -0.26, -0.01], [0.11, 0.27, 0.11])]
    PARTS['Foot' + side] = [mesh('FootMesh' + side, 'Cube', [0, -0.02, 0.07], [0.11, 0.06, 0.26], HIDE),
                            mesh('ToeClaw' + side, 'Capsule', [0, -0.03, 0.21], [0.03, 0.05, 0.03], BONE, [80, 0, 0])]

def burn(name, pos):
    return {'id': name[0].lower() + name[1:], 'name': name, 'position': pos, 'rotation': [-90, 0, 0],
            'components': [{'type': 'ParticleSystem', 'playOnAwake': False, 'loop': False, 'duration': 0.8, 'startLifetime': 0.7,
                            'startSpeed': 1.1, 'startSize': 0.13, 'startColor': [0.6, 0.75, 1.0, 0.85],
                            'emissionRate': 28, 'maxParticles': 40, 'gravityModifier': -0.1, 'coneAngle': 30}]}

BURNS = {'Chest': [burn('BurnChest', [0, 0.1, 0.1])], 'ElbowL': [burn('BurnArmL', [0, -0.3, 0])],
         'ElbowR': [burn('BurnArmR', [0, -0.3, 0])]}
W0 = walk_base()

def node(n):
    o = {'name': n, 'position': [round(v, 3) for v in J[n][1]]}
    r = W0['rot'].get(n)
    if r and any(r): o['rotation'] = r
    kids = [node(c) for c in ORDER if J[c][0] == n] + PARTS.get(n, []) + BURNS.get(n, [])
    if n == 'Head':
        kids.append({'name': 'EyeGlow', 'position': [0, 0.16, 0.3],
                     'components': [{'type': 'Light', 'lightType': 'Point', 'color': [1, 0.25, 0.05], 'intensity': 1.2, 'range': 1.6}]})
    if kids: o['children'] = kids
    return o

template = {
    'name': 'Demon', 'layer': 'Demons',
    'components': [
        {'type': 'NavMeshAgent', 'id': 'agent', 'speed': 3.0, 'angularSpeed': 360, 'acceleration': 10,
         'stoppingDistance': 1.2, 'radius': 0.4, 'height': 2.0},
        {'type': 'CapsuleCollider', 'id': 'body', 'direction': 2, 'center': [0, 0.5, 0.05], 'radius': 0.4, 'height': 2.0},
        {'type': 'Rigidbody', 'isKinematic': True, 'useGravity': False, 'mass': 80},
        {'type': 'Animator', 'id': 'animator', 'runtimeAnimatorController': 'DemonWalking'},
        {'type': 'AudioSource', 'id': 'voice', 'playOnAwake': False, 'spatialBlend': 1, 'minDistance': 2, 'maxDistance': 30},
        {'type': 'AudioSource', 'id': 'roar', 'playOnAwake': False, 'spatialBlend': 1, 'minDistance': 3, 'maxDistance': 40},
        {'type': 'Demon_Script', 'enemyType': 'Walking', 'crawlingAnimatorController': 'DemonCrawling',
         'walkingAnimatorController': 'DemonWalking', 'agent': {'ref': 'agent'}, 'animator': {'ref': 'animator'},
         'burningParticles': [{'ref': 'burnChest'}, {'ref': 'burnArmL'}, {'ref': 'burnArmR'}],
         'Audio_Pains': ['demon_pain_1', 'demon_pain_2'], 'Audio_Dies': ['demon_death', 'demon_death_2'],
         'Audio_Hits': ['demon_strike', 'demon_strike_2'], 'audios_Roars': ['demon_roar_1', 'demon_roar_2', 'demon_growl'],
         'audioSource': {'ref': 'voice'}, 'audioSourceRoar': {'ref': 'roar'}},
    ],
    'children': [node('Rig')],
}

def compact(o, depth=0):
    pad = ' ' * depth
    head = {k: v for k, v in o.items() if k != 'children'}
    text = json.dumps(head)
    if 'children' not in o:
        return pad + text
    text = text[:-1] + ', "children": [\n'
    text += ',\n'.join(compact(c, depth + 2) for c in o['children'])
    return pad + text + '\n' + pad + ' ]}'

def write_template(obj):
    comps = obj['components']
    lines = ['{"name": %s, "layer": %s,' % (json.dumps(obj['name']), json.dumps(obj['layer'])), ' "components": [']
    lines += ['   ' + json.dumps(c) + (',' if i + 1 < len(comps) else '') for i, c in enumerate(comps)]
    lines.append('  ],')
    lines.append(' "children": [')
    lines.append(',\n'.join(compact(c, 2) for c in obj['children']))
    lines.append(' ]}')
    open(os.path.join(OUT, 'templates/Demon.json'), 'w').write('\n'.join(lines) + '\n')
write_template(template)
