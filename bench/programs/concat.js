// String concatenation in a loop.
function run(n) {
    var total = 0;
    for (var r = 0; r < 10; r++) {
        var s = "";
        for (var i = 0; i < n; i++)
            s += "ab" + (i % 10);
        total = (total + s.length + s.charCodeAt(n) + s.charCodeAt(3 * n - 1)) % 1000003;
    }
    return total;
}
trace(run(20000));
