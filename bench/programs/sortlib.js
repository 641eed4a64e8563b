// The built-in sort: strings in the default order, numbers with a comparator.
function byValue(x, y) {
    return x - y;
}
function run(n) {
    var words = [];
    var numbers = [];
    var seed = 7;
    for (var i = 0; i < n; i++) {
        seed = (seed * 16807) % 2147483647;
        words[i] = "w" + (seed % 1000000);
        numbers[i] = seed % 1000000;
    }
    words.sort();
    numbers.sort(byValue);
    var sum = 0;
    for (var m = 0; m < n; m += 97)
        sum = (sum + numbers[m] + words[m].length * m + words[m].charCodeAt(1)) % 1000003;
    return sum;
}
trace(run(100000));
