// Small objects and floating point: a ray tracer (spheres on a plane, one
// light, shadows and one reflection) renders a small image; prints the sum of
// the pixel intensities. Vectors are objects made fresh by every operation.
function vec(x, y, z) {
    var v = new Object();
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}
function add(a, b) { return vec(a.x + b.x, a.y + b.y, a.z + b.z); }
function sub(a, b) { return vec(a.x - b.x, a.y - b.y, a.z - b.z); }
function scale(a, k) { return vec(a.x * k, a.y * k, a.z * k); }
function dot(a, b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
function norm(a) { return scale(a, 1.0 / Math.sqrt(dot(a, a))); }

function sphere(center, radius, shade, mirror) {
    var s = new Object();
    s.center = center;
    s.radius = radius;
    s.shade = shade;
    s.mirror = mirror;
    return s;
}
// The distance along the ray to the sphere, or -1.
function hitSphere(s, origin, dir) {
    var oc = sub(origin, s.center);
    var b = dot(oc, dir);
    var c = dot(oc, oc) - s.radius * s.radius;
    var disc = b * b - c;
    if (disc < 0.0)
        return -1.0;
    var root = Math.sqrt(disc);
    var t = -b - root;
    if (t > 0.0001)
        return t;
    t = -b + root;
    if (t > 0.0001)
        return t;
    return -1.0;
}
// The nearest sphere the ray meets (its index and distance in hit), or -1.
function nearest(scene, origin, dir, hit) {
    var best = -1;
    hit.t = 1.0e30;
    for (var i = 0; i < scene.length; i++) {
        var t = hitSphere(scene[i], origin, dir);
        if (t > 0.0 && t < hit.t) {
            hit.t = t;
            best = i;
        }
    }
    return best;
}
function trace1(scene, light, origin, dir, depth, hit) {
    var i = nearest(scene, origin, dir, hit);
    if (i < 0)
        return 0.1 + 0.2 * dir.y * dir.y;
    var s = scene[i];
    var point = add(origin, scale(dir, hit.t));
    var normal = norm(sub(point, s.center));
    var toLight = norm(sub(light, point));
    var diffuse = dot(normal, toLight);
    if (diffuse < 0.0)
        diffuse = 0.0;
    else if (nearest(scene, point, toLight, hit) >= 0)
        diffuse = diffuse * 0.2;
    var color = s.shade * (0.1 + 0.9 * diffuse);
    if (s.mirror > 0.0 && depth < 2) {
        var reflected = sub(dir, scale(normal, 2.0 * dot(dir, normal)));
        color = color * (1.0 - s.mirror) + s.mirror * trace1(scene, light, point, reflected, depth + 1, hit);
    }
    return color;
}
function render(size) {
    var scene = [
        sphere(vec(0.0, -1000.0, 0.0), 999.0, 0.6, 0.0),
        sphere(vec(-1.2, 0.0, 4.0), 1.0, 0.9, 0.3),
        sphere(vec(1.3, 0.2, 5.0), 1.2, 0.7, 0.6),
        sphere(vec(0.0, -0.6, 2.8), 0.4, 1.0, 0.0),
        sphere(vec(-0.3, 1.4, 6.5), 0.7, 0.5, 0.2)
    ];
    var light = vec(-5.0, 6.0, -2.0);
    var eye = vec(0.0, 0.3, -1.0);
    var hit = new Object();
    var total = 0;
    for (var y = 0; y < size; y++) {
        for (var x = 0; x < size; x++) {
            var dir = norm(vec((x - size / 2) / size, (size / 2 - y) / size, 1.0));
            var c = trace1(scene, light, eye, dir, 0, hit);
            if (c > 1.0)
                c = 1.0;
            total += Math.floor(c * 255.0) | 0;
        }
    }
    return total;
}
trace(render(320));
