// Array reads and writes: the primes below one million.
function sieve(n) {
    var flags = [];
    for (var i = 0; i <= n; i++)
        flags[i] = true;
    var count = 0;
    for (var p = 2; p <= n; p++) {
        if (flags[p]) {
            count++;
            for (var k = p + p; k <= n; k += p)
                flags[k] = false;
        }
    }
    return count;
}
trace(sieve(1000000));
