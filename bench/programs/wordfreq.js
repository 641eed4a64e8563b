// Strings and objects as maps: the words of a generated text counted in an
// object keyed by word; prints the distinct words and a checksum over the map.
// The text comes in lines of 50 words: one peer finds a character by walking
// the string from its start.
function lines(count) {
    var syllables = ["ka", "lo", "mi", "ne", "ru", "sa", "to", "vi", "de", "fo"];
    var words = [], text = [];
    var seed = 12345;
    for (var i = 0; i < count; i++) {
        seed = (seed * 16807) % 2147483647;
        var length = 1 + seed % 3;
        var w = "";
        var x = (seed >> 4) % 1000;
        // Small numbers are frequent: a skewed choice of syllables.
        if (seed % 4 != 0)
            x = x % 40;
        for (var k = 0; k < length; k++) {
            w += syllables[x % 10];
            x = (x - x % 10) / 10;
        }
        words[i % 50] = w;
        if (i % 50 == 49)
            text[(i - 49) / 50] = words.join(" ");
    }
    return text;
}
function count(s, counts) {
    var n = s.length;
    var start = 0;
    for (var i = 0; i <= n; i++) {
        if (i == n || s.charCodeAt(i) == 32) {
            if (i > start) {
                var w = s.substring(start, i);
                var c = counts[w];
                if (c == undefined)
                    counts[w] = 1;
                else
                    counts[w] = c + 1;
            }
            start = i + 1;
        }
    }
}
function run(words) {
    var text = lines(words);
    var counts = {};
    for (var l = 0; l < text.length; l++)
        count(text[l], counts);
    var distinct = 0, sum = 0;
    for (var w in counts) {
        distinct++;
        sum = (sum + counts[w] * (w.length * 31 + w.charCodeAt(0) + w.charCodeAt(w.length - 1))) % 1000003;
    }
    return distinct + " " + sum;
}
trace(run(600000));
