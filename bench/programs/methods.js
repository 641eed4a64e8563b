// Method calls: a function stored in an object's property, called with `this`.
function counterAdd(k) {
    this.count = (this.count + k) % 1000003;
    return this.count;
}
function makeCounter() {
    var c = new Object();
    c.count = 0;
    c.add = counterAdd;
    return c;
}
function run(n) {
    var c = makeCounter();
    var last = 0;
    for (var i = 0; i < n; i++)
        last = c.add(i);
    return last;
}
trace(run(5000000));
