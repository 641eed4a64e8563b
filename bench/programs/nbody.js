// Floating-point arithmetic on object fields: the n-body simulation of the
// Jovian planets; prints the energy after the steps, in units of 1e-9.
function body(x, y, z, vx, vy, vz, mass) {
    var b = new Object();
    b.x = x; b.y = y; b.z = z;
    b.vx = vx; b.vy = vy; b.vz = vz;
    b.mass = mass;
    return b;
}
function system() {
    var pi = 3.141592653589793;
    var solarMass = 4.0 * pi * pi;
    var daysPerYear = 365.24;
    var bodies = [
        body(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, solarMass),
        body(4.84143144246472090e+00, -1.16032004402742839e+00, -1.03622044471123109e-01,
             1.66007664274403694e-03 * daysPerYear, 7.69901118419740425e-03 * daysPerYear,
             -6.90460016972063023e-05 * daysPerYear, 9.54791938424326609e-04 * solarMass),
        body(8.34336671824457987e+00, 4.12479856412430479e+00, -4.03523417114321381e-01,
             -2.76742510726862411e-03 * daysPerYear, 4.99852801234917238e-03 * daysPerYear,
             2.30417297573763929e-05 * daysPerYear, 2.85885980666130812e-04 * solarMass),
        body(1.28943695621391310e+01, -1.51111514016986312e+01, -2.23307578892655734e-01,
             2.96460137564761618e-03 * daysPerYear, 2.37847173959480950e-03 * daysPerYear,
             -2.96589568540237556e-05 * daysPerYear, 4.36624404335156298e-05 * solarMass),
        body(1.53796971148509165e+01, -2.59193146099879641e+01, 1.79258772950371181e-01,
             2.68067772490389322e-03 * daysPerYear, 1.62824170038242295e-03 * daysPerYear,
             -9.51592254519715870e-05 * daysPerYear, 5.15138902046611451e-05 * solarMass)
    ];
    var px = 0.0, py = 0.0, pz = 0.0;
    for (var i = 0; i < bodies.length; i++) {
        px += bodies[i].vx * bodies[i].mass;
        py += bodies[i].vy * bodies[i].mass;
        pz += bodies[i].vz * bodies[i].mass;
    }
    bodies[0].vx = -px / solarMass;
    bodies[0].vy = -py / solarMass;
    bodies[0].vz = -pz / solarMass;
    return bodies;
}
function advance(bodies, dt) {
    var n = bodies.length;
    for (var i = 0; i < n; i++) {
        var bi = bodies[i];
        for (var j = i + 1; j < n; j++) {
            var bj = bodies[j];
            var dx = bi.x - bj.x, dy = bi.y - bj.y, dz = bi.z - bj.z;
            var d2 = dx * dx + dy * dy + dz * dz;
            var mag = dt / (d2 * Math.sqrt(d2));
            bi.vx -= dx * bj.mass * mag;
            bi.vy -= dy * bj.mass * mag;
            bi.vz -= dz * bj.mass * mag;
            bj.vx += dx * bi.mass * mag;
            bj.vy += dy * bi.mass * mag;
            bj.vz += dz * bi.mass * mag;
        }
    }
    for (var k = 0; k < n; k++) {
        var b = bodies[k];
        b.x += dt * b.vx;
        b.y += dt * b.vy;
        b.z += dt * b.vz;
    }
}
function energy(bodies) {
    var e = 0.0;
    var n = bodies.length;
    for (var i = 0; i < n; i++) {
        var bi = bodies[i];
        e += 0.5 * bi.mass * (bi.vx * bi.vx + bi.vy * bi.vy + bi.vz * bi.vz);
        for (var j = i + 1; j < n; j++) {
            var bj = bodies[j];
            var dx = bi.x - bj.x, dy = bi.y - bj.y, dz = bi.z - bj.z;
            e -= bi.mass * bj.mass / Math.sqrt(dx * dx + dy * dy + dz * dz);
        }
    }
    return e;
}
function run(steps) {
    var bodies = system();
    for (var s = 0; s < steps; s++)
        advance(bodies, 0.01);
    return (-energy(bodies) * 1000000000.0) | 0;
}
trace(run(200000));
