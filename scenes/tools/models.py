#!/usr/bin/env python3
"""Writes the samples' small model files (OBJ with their MTL beside them), made for the project:
a valve, a pump, a motor (and one standing on the floor), three hand tools and a waste bin, in metres, each centred on its
origin the way the box it replaces was, y up. Every part has its own material colour, so a
renderer showing them takes a white material.

    python3 scenes/tools/models.py            # writes into each sample's models/ folder
"""
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


class Model:
    def __init__(self):
        self.vertices, self.normals, self.groups = [], [], []  # groups: (material, faces)
        self.materials = {}
        self._vertexIds, self._normalIds = {}, {}

    def material(self, name, rgb):
        self.materials[name] = rgb
        self.groups.append((name, []))

    def _v(self, p):
        return self._index(self.vertices, self._vertexIds, tuple(round(x, 4) for x in p))

    def _n(self, n):
        return self._index(self.normals, self._normalIds, tuple(round(x, 3) for x in n))

    @staticmethod
    def _index(values, ids, value):
        if value not in ids:
            values.append(value)
            ids[value] = len(values)
        return ids[value]

    def face(self, points, normal=None):
        """A convex polygon, counter-clockwise seen from outside (its normal side)."""
        if normal is None:
            a, b, c = points[0], points[1], points[2]
            u = [b[i] - a[i] for i in range(3)]
            w = [c[i] - a[i] for i in range(3)]
            normal = [u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]]
        length = math.sqrt(sum(x * x for x in normal)) or 1.0
        n = self._n([x / length for x in normal])
        self.groups[-1][1].append([(self._v(p), n) for p in points])

    def smooth_quad(self, points, normals):
        ids = [(self._v(p), self._n(n)) for p, n in zip(points, normals)]
        self.groups[-1][1].append(ids)

    def box(self, centre, size):
        cx, cy, cz = centre
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        corners = lambda sx, sy, sz: (cx + sx * hx, cy + sy * hy, cz + sz * hz)
        for axis in range(3):
            for sign in (-1, 1):
                quad = []
                for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                    p = [0, 0, 0]
                    p[axis] = sign
                    p[(axis + 1) % 3] = a
                    p[(axis + 2) % 3] = b
                    quad.append(corners(*p))
                if sign < 0:
                    quad.reverse()
                normal = [0, 0, 0]
                normal[axis] = sign
                self.face(quad, normal)

    def cylinder(self, centre, axis, radius, length, segments=24, caps=True, radius2=None):
        """Along axis 0 (x), 1 (y) or 2 (z); radius2 (at the far end) makes a cone frustum."""
        radius2 = radius if radius2 is None else radius2

        def point(t, angle, r):
            p = [0.0, 0.0, 0.0]
            p[axis] = t
            p[(axis + 1) % 3] = r * math.cos(angle)
            p[(axis + 2) % 3] = r * math.sin(angle)
            return tuple(centre[i] + p[i] for i in range(3))

        def radial(angle):
            n = [0.0, 0.0, 0.0]
            n[(axis + 1) % 3] = math.cos(angle)
            n[(axis + 2) % 3] = math.sin(angle)
            n[axis] = (radius - radius2) / length
            return n

        lo, hi = -length / 2, length / 2
        for i in range(segments):
            a0, a1 = 2 * math.pi * i / segments, 2 * math.pi * (i + 1) / segments
            self.smooth_quad([point(lo, a0, radius), point(lo, a1, radius), point(hi, a1, radius2), point(hi, a0, radius2)],
                             [radial(a0), radial(a1), radial(a1), radial(a0)])
        if caps:
            far = [0, 0, 0]
            far[axis] = 1
            self.face([point(hi, 2 * math.pi * i / segments, radius2) for i in range(segments)], far)
            near = [0, 0, 0]
            near[axis] = -1
            self.face([point(lo, -2 * math.pi * i / segments, radius) for i in range(segments)], near)

    def torus(self, centre, axis, radius, tube, segments=20, sides=6):
        def point(u, v):
            r = radius + tube * math.cos(v)
            p = [0.0, 0.0, 0.0]
            p[(axis + 1) % 3] = r * math.cos(u)
            p[(axis + 2) % 3] = r * math.sin(u)
            p[axis] = tube * math.sin(v)
            n = [0.0, 0.0, 0.0]
            n[(axis + 1) % 3] = math.cos(v) * math.cos(u)
            n[(axis + 2) % 3] = math.cos(v) * math.sin(u)
            n[axis] = math.sin(v)
            return tuple(centre[i] + p[i] for i in range(3)), n

        for i in range(segments):
            for j in range(sides):
                u0, u1 = 2 * math.pi * i / segments, 2 * math.pi * (i + 1) / segments
                v0, v1 = 2 * math.pi * j / sides, 2 * math.pi * (j + 1) / sides
                quad = [point(u0, v0), point(u1, v0), point(u1, v1), point(u0, v1)]
                self.smooth_quad([q[0] for q in quad], [q[1] for q in quad])

    def write(self, folder, name):
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name + ".mtl"), "w") as mtl:
            mtl.write("# %s: made for the project by scenes/tools/models.py\n" % name)
            for material, rgb in self.materials.items():
                mtl.write("newmtl %s\nKd %.3f %.3f %.3f\n\n" % (material, *rgb))
        with open(os.path.join(folder, name + ".obj"), "w") as obj:
            obj.write("# %s: made for the project by scenes/tools/models.py; metres, y up\n" % name)
            obj.write("mtllib %s.mtl\n" % name)
            for v in self.vertices:
                obj.write("v %.4f %.4f %.4f\n" % v)
            for n in self.normals:
                obj.write("vn %.3f %.3f %.3f\n" % tuple(n))
            for material, faces in self.groups:
                obj.write("usemtl %s\n" % material)
                for face in faces:
                    obj.write("f " + " ".join("%d//%d" % ids for ids in face) + "\n")


STEEL, DARK, RED, BLUE, NAVY, YELLOW, WHITE, BLACK = ((0.62, 0.65, 0.69), (0.25, 0.27, 0.30), (0.78, 0.20, 0.17),
                                                      (0.18, 0.44, 0.69), (0.12, 0.31, 0.51), (0.95, 0.76, 0.18),
                                                      (0.95, 0.95, 0.95), (0.08, 0.08, 0.08))


def valve():
    """A gate valve on a pipe along x, 0.2 m long, its handwheel on top."""
    m = Model()
    m.material("Body", STEEL)
    m.cylinder((0, -0.02, 0), 0, 0.035, 0.2)
    for x in (-0.09, 0.09):
        m.cylinder((x, -0.02, 0), 0, 0.055, 0.02)
    m.box((0, 0.0, 0), (0.07, 0.08, 0.07))
    m.cylinder((0, 0.06, 0), 1, 0.008, 0.08)
    m.material("Handwheel", RED)
    m.torus((0, 0.095, 0), 1, 0.055, 0.008)
    for angle in (0, math.pi / 2):
        m.box((0, 0.095, 0), (0.11 * abs(math.cos(angle)) + 0.01, 0.008, 0.11 * abs(math.sin(angle)) + 0.01))
    return m


def pump():
    """A centrifugal pump body (0.36 x 0.4 x 0.36 m): the volute facing -z, the suction on -x and
    the delivery on top, on its foot."""
    m = Model()
    m.material("Body", BLUE)
    m.cylinder((0, 0.01, 0), 2, 0.15, 0.2)
    m.cylinder((-0.14, 0.01, 0), 0, 0.05, 0.08)
    m.cylinder((0, 0.15, 0), 1, 0.045, 0.1)
    m.material("Flanges", STEEL)
    m.cylinder((-0.18, 0.01, 0), 0, 0.07, 0.015)
    m.cylinder((0, 0.195, 0), 1, 0.065, 0.015)
    m.cylinder((0, 0.01, -0.105), 2, 0.09, 0.012)
    m.material("Foot", DARK)
    m.box((0, -0.17, 0), (0.3, 0.06, 0.3))
    return m


def motor():
    """An electric motor along x (0.5 x 0.32 x 0.32 m): a ribbed frame, its fan cover and terminal box."""
    m = Model()
    m.material("Frame", NAVY)
    m.cylinder((0, 0, 0), 0, 0.13, 0.36)
    for i in range(8):
        angle = 2 * math.pi * i / 8
        m.box((0, 0.135 * math.cos(angle), 0.135 * math.sin(angle)), (0.34, 0.02, 0.02))
    m.cylinder((0.22, 0, 0), 0, 0.12, 0.08, radius2=0.1)
    m.material("Shaft", STEEL)
    m.cylinder((-0.22, 0, 0), 0, 0.02, 0.08)
    m.material("TerminalBox", DARK)
    m.box((0, 0.15, 0), (0.1, 0.05, 0.1))
    return m


def floor_motor():
    """A motor standing on the floor along x (0.7 x 0.6 x 0.6 m, centred): feet on a base plate,
    a ribbed frame, its fan cover, its shaft and a terminal box on top."""
    m = Model()
    m.material("Base", DARK)
    m.box((0, -0.28, 0), (0.7, 0.04, 0.5))
    m.material("Frame", NAVY)
    for x in (-0.15, 0.15):
        m.box((x, -0.22, 0), (0.08, 0.08, 0.36))
    m.cylinder((0, 0, 0), 0, 0.2, 0.46)
    for i in range(10):
        angle = 2 * math.pi * (i + 0.5) / 10
        m.box((0, 0.205 * math.cos(angle), 0.205 * math.sin(angle)), (0.44, 0.025, 0.025))
    m.cylinder((0.29, 0, 0), 0, 0.19, 0.12, radius2=0.15)
    m.box((0, 0.21, 0), (0.16, 0.04, 0.16))
    m.material("Shaft", STEEL)
    m.cylinder((-0.3, 0, 0), 0, 0.03, 0.1)
    m.material("TerminalBox", DARK)
    m.box((0, 0.25, 0), (0.18, 0.06, 0.18))
    return m


def wrench():
    """An open-ended wrench, 0.15 m, lying on its side, for a tool board."""
    m = Model()
    m.material("Steel", STEEL)
    m.box((0, 0, 0), (0.012, 0.11, 0.022))
    for y in (0.062, -0.062):
        m.box((0, y, 0), (0.012, 0.03, 0.05))
    m.material("Jaw", DARK)
    for y in (0.07, -0.07):
        m.box((0, y, 0), (0.014, 0.016, 0.018))
    return m


def screwdriver():
    """A screwdriver, 0.15 m, upright: a red handle and its blade."""
    m = Model()
    m.material("Handle", RED)
    m.cylinder((0, 0.035, 0), 1, 0.016, 0.075)
    m.material("Blade", STEEL)
    m.cylinder((0, -0.04, 0), 1, 0.004, 0.075)
    m.box((0, -0.075, 0), (0.01, 0.008, 0.002))
    return m


def gauge():
    """A pressure gauge, 0.15 m across, its white dial facing -x, on its stem."""
    m = Model()
    m.material("Rim", DARK)
    m.cylinder((0, 0.02, 0), 0, 0.06, 0.03)
    m.material("Dial", WHITE)
    m.cylinder((-0.0155, 0.02, 0), 0, 0.052, 0.002)
    m.material("Needle", BLACK)
    m.box((-0.018, 0.035, 0.01), (0.002, 0.035, 0.004))
    m.material("Stem", STEEL)
    m.cylinder((0, -0.05, 0), 1, 0.008, 0.06)
    return m


def waste_bin():
    """A yellow waste bin for soiled care objects (0.16 m wide, 0.13 m high), open on top, with a
    dark lid rim."""
    m = Model()
    m.material("Bin", YELLOW)
    w, h, top = 0.07, 0.13, 0.08
    corners_low = [(-w, -h / 2, -w), (w, -h / 2, -w), (w, -h / 2, w), (-w, -h / 2, w)]
    corners_high = [(-top, h / 2, -top), (top, h / 2, -top), (top, h / 2, top), (-top, h / 2, top)]
    for i in range(4):
        a, b = corners_low[i], corners_low[(i + 1) % 4]
        c, d = corners_high[(i + 1) % 4], corners_high[i]
        m.face([a, b, c, d][::-1])  # outside
        m.face([a, b, c, d])  # inside, seen from above
    m.face(corners_low, (0, -1, 0))
    m.material("Rim", DARK)
    for (x, z, sx, sz) in ((0, -top, 2 * top + 0.01, 0.01), (0, top, 2 * top + 0.01, 0.01),
                           (-top, 0, 0.01, 2 * top + 0.01), (top, 0, 0.01, 2 * top + 0.01)):
        m.box((x, h / 2, z), (sx, 0.012, sz))
    return m


def main():
    samples = os.path.join(ROOT, "samples")
    out = {
        "pump-maintenance": [("pump", pump), ("motor", motor), ("valve", valve)],
        "assembly": [("pump", pump), ("motor", motor), ("valve", valve), ("wrench", wrench), ("screwdriver", screwdriver),
                     ("gauge", gauge)],
        "presentation": [("pump", pump), ("valve", valve)],
        "qr-anchor": [("pump", pump)],
        "sorting": [("bin", waste_bin)],
        "electrical": [("motor", floor_motor)],
    }
    for sample, models in out.items():
        for name, make in models:
            make().write(os.path.join(samples, sample, "models"), name)
    valve().write(os.path.join(ROOT, "demo", "models"), "valve")


if __name__ == "__main__":
    main()
