-- Insertion sort of pseudo-random numbers: array traffic and comparisons.
local function run(n)
    local a = {}
    local seed = 42
    for i = 0, n - 1 do
        seed = (seed * 16807) % 2147483647
        a[i] = seed % 100000
    end
    for j = 1, n - 1 do
        local v = a[j]
        local k = j - 1
        while k >= 0 and a[k] > v do
            a[k + 1] = a[k]
            k = k - 1
        end
        a[k + 1] = v
    end
    local sum = 0
    for m = 0, n - 1 do
        sum = (sum + a[m] * (m % 7 + 1)) % 1000003
    end
    return sum
end
print(run(6000))
