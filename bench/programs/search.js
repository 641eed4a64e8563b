// indexOf and substring over a long text.
function run(rounds) {
    var text = "";
    for (var i = 0; i < 2000; i++)
        text += "word" + (i % 37) + " ";
    var sum = 0;
    for (var r = 0; r < rounds; r++) {
        var from = 0;
        var pos = text.indexOf("word3", from);
        while (pos >= 0) {
            var end = text.indexOf(" ", pos);
            var w = text.substring(pos, end);
            sum = (sum + w.length + pos) % 1000003;
            from = end;
            pos = text.indexOf("word3", from);
        }
    }
    return sum;
}
trace(run(300));
