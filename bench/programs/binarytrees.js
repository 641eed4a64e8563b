// Allocation and collection: complete binary trees made, walked and dropped,
// beside one long-lived tree; prints the total of the node counts.
function node(left, right) {
    var n = new Object();
    n.left = left;
    n.right = right;
    return n;
}
function make(depth) {
    if (depth == 0)
        return node(null, null);
    return node(make(depth - 1), make(depth - 1));
}
function check(t) {
    if (t.left == null)
        return 1;
    return 1 + check(t.left) + check(t.right);
}
function run(maxDepth) {
    var total = check(make(maxDepth + 1));
    var longLived = make(maxDepth);
    for (var depth = 4; depth <= maxDepth; depth += 2) {
        var iterations = 1;
        for (var k = 0; k < maxDepth - depth + 4; k++)
            iterations *= 2;
        for (var i = 0; i < iterations; i++)
            total += check(make(depth));
    }
    return total + check(longLived);
}
trace(run(14));
