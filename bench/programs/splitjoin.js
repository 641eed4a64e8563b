// split into an array and join it again.
function run(rounds) {
    var line = "";
    for (var i = 0; i < 200; i++)
        line += (i > 0 ? "," : "") + "f" + (i * 7 % 100);
    var sum = 0;
    for (var r = 0; r < rounds; r++) {
        var parts = line.split(",");
        var joined = parts.join(";");
        sum = (sum + parts.length + joined.length + parts[r % 200].length) % 1000003;
    }
    return sum;
}
trace(run(5000));
