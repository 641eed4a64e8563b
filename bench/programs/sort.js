// Insertion sort of pseudo-random numbers: array traffic and comparisons.
function run(n) {
    var a = [];
    var seed = 42;
    for (var i = 0; i < n; i++) {
        seed = (seed * 16807) % 2147483647;
        a[i] = seed % 100000;
    }
    for (var j = 1; j < n; j++) {
        var v = a[j];
        var k = j - 1;
        while (k >= 0 && a[k] > v) {
            a[k + 1] = a[k];
            k--;
        }
        a[k + 1] = v;
    }
    var sum = 0;
    for (var m = 0; m < n; m++)
        sum = (sum + a[m] * (m % 7 + 1)) % 1000003;
    return sum;
}
trace(run(6000));
