// Character scanning: a JSON-like document of generated records, split into
// tokens (punctuation, strings, numbers, names); prints the token count and a
// checksum over their kinds, lengths and number values. The records are
// scanned one by one: one peer finds a character by walking the string from
// its start.
function record(i) {
    return "{\"id\": " + i + ", \"name\": \"item" + (i * 7 % 1000) + "\", \"tags\": [\"t" + (i % 13) +
        "\", \"u" + (i % 7) + "\"], \"price\": " + (i % 100) + "." + (i % 10) +
        ", \"ok\": " + (i % 3 == 0 ? "true" : "false") + ", \"next\": null}";
}
function scan(s, totals) {
    var n = s.length;
    var i = 0;
    while (i < n) {
        var c = s.charCodeAt(i);
        if (c == 32 || c == 10) {
            i++;
            continue;
        }
        totals[0]++;
        if (c == 34) {
            var start = ++i;
            while (s.charCodeAt(i) != 34)
                i++;
            totals[1] = (totals[1] + (i - start) * 3 + s.charCodeAt(start)) % 1000003;
            i++;
        } else if (c >= 48 && c <= 57) {
            var value = 0;
            while (i < n && (c = s.charCodeAt(i)) >= 48 && c <= 57) {
                value = value * 10 + (c - 48);
                i++;
            }
            if (c == 46) {
                i++;
                while (i < n && (c = s.charCodeAt(i)) >= 48 && c <= 57)
                    i++;
            }
            totals[2] = (totals[2] + value) % 1000003;
        } else if (c >= 97 && c <= 122) {
            var word = i;
            while (i < n && (c = s.charCodeAt(i)) >= 97 && c <= 122)
                i++;
            totals[3] = (totals[3] + s.substring(word, i).length * 5 + s.charCodeAt(word)) % 1000003;
        } else {
            totals[4] = (totals[4] + c) % 1000003;
            i++;
        }
    }
}
function run(records) {
    var totals = [0, 0, 0, 0, 0];
    for (var i = 0; i < records; i++)
        scan(record(i), totals);
    return totals[0] + " " + (totals[1] + totals[2] * 3 + totals[3] * 5 + totals[4] * 7) % 1000003;
}
trace(run(40000));
