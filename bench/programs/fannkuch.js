// Integer array shuffling: the flips of pancake stacks over every permutation
// of n elements; prints the checksum and the most flips.
function fannkuch(n) {
    var perm = [], perm1 = [], count = [];
    for (var i = 0; i < n; i++) {
        perm1[i] = i;
        perm[i] = 0;
        count[i] = 0;
    }
    var maxFlips = 0, checksum = 0, permCount = 0, r = n;
    while (true) {
        while (r != 1) {
            count[r - 1] = r;
            r--;
        }
        for (var k = 0; k < n; k++)
            perm[k] = perm1[k];
        var flips = 0;
        var first = perm[0];
        while (first != 0) {
            var lo = 0, hi = first;
            while (lo < hi) {
                var t = perm[lo];
                perm[lo] = perm[hi];
                perm[hi] = t;
                lo++;
                hi--;
            }
            flips++;
            first = perm[0];
        }
        if (flips > maxFlips)
            maxFlips = flips;
        checksum += permCount % 2 == 0 ? flips : -flips;
        while (true) {
            if (r == n)
                return checksum + " " + maxFlips;
            var perm0 = perm1[0];
            for (var m = 0; m < r; m++)
                perm1[m] = perm1[m + 1];
            perm1[r] = perm0;
            count[r] = count[r] - 1;
            if (count[r] > 0)
                break;
            r++;
        }
        permCount++;
    }
}
trace(fannkuch(9));
