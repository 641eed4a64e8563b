// Objects made by a constructor and by literals; property reads and writes.
function Point(x, y) {
    this.x = x;
    this.y = y;
}
function run(n) {
    var sum = 0;
    for (var i = 0; i < n; i++) {
        var p = new Point(i % 100, i % 37);
        var q = {x: p.y, y: p.x};
        sum = (sum + p.x * q.x + p.y * q.y) % 1000003;
    }
    return sum;
}
trace(run(1000000));
