// Strings made by concatenation, used as property names.
function run(n) {
    var table = {};
    for (var i = 0; i < n; i++)
        table["k" + (i % 5000)] = i;
    var sum = 0;
    for (var j = 0; j < 5000; j++)
        sum = (sum + table["k" + j]) % 1000003;
    return sum;
}
trace(run(1000000));
