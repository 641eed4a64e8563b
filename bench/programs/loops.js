// Integer arithmetic in nested loops.
function run() {
    var total = 0;
    for (var i = 0; i < 3000; i++) {
        for (var j = 0; j < 5000; j++) {
            total = (total + i * j + (i ^ j)) % 1000003;
        }
    }
    return total;
}
trace(run());
