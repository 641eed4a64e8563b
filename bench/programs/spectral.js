// Floating-point loops over arrays: the spectral norm of an infinite matrix,
// by the power method; prints the norm in units of 1e-9.
function a(i, j) {
    return 1.0 / ((i + j) * (i + j + 1) / 2 + i + 1);
}
function times(v, n, out) {
    for (var i = 0; i < n; i++) {
        var sum = 0.0;
        for (var j = 0; j < n; j++)
            sum += a(i, j) * v[j];
        out[i] = sum;
    }
}
function timesTransposed(v, n, out) {
    for (var i = 0; i < n; i++) {
        var sum = 0.0;
        for (var j = 0; j < n; j++)
            sum += a(j, i) * v[j];
        out[i] = sum;
    }
}
function run(n) {
    var u = [], v = [], w = [];
    for (var i = 0; i < n; i++)
        u[i] = 1.0;
    for (var k = 0; k < 10; k++) {
        times(u, n, w);
        timesTransposed(w, n, v);
        times(v, n, w);
        timesTransposed(w, n, u);
    }
    var vBv = 0.0, vv = 0.0;
    for (var m = 0; m < n; m++) {
        vBv += u[m] * v[m];
        vv += v[m] * v[m];
    }
    return (Math.sqrt(vBv / vv) * 1000000000.0) | 0;
}
trace(run(500));
