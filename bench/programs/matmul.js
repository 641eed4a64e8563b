// Nested arrays and floating-point products: the square of an n by n matrix;
// prints the trace of the product, rounded down.
function matrix(n, seed) {
    var m = [];
    for (var i = 0; i < n; i++) {
        var row = [];
        for (var j = 0; j < n; j++) {
            seed = (seed * 16807) % 2147483647;
            row[j] = (seed % 1000) / 100.0;
        }
        m[i] = row;
    }
    return m;
}
function multiply(a, b, n) {
    var c = [];
    for (var i = 0; i < n; i++) {
        var ai = a[i];
        var ci = [];
        for (var j = 0; j < n; j++) {
            var sum = 0.0;
            for (var k = 0; k < n; k++)
                sum += ai[k] * b[k][j];
            ci[j] = sum;
        }
        c[i] = ci;
    }
    return c;
}
function run(n) {
    var a = matrix(n, 42);
    var b = matrix(n, 4242);
    var c = multiply(a, b, n);
    var t = 0.0;
    for (var i = 0; i < n; i++)
        t += c[i][i] + c[i][n - 1 - i];
    return Math.floor(t) | 0;
}
trace(run(250));
