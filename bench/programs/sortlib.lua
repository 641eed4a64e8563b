-- table.sort: strings in the default order, numbers with a comparator.
local function run(n)
    local words, numbers = {}, {}
    local seed = 7
    for i = 1, n do
        seed = (seed * 16807) % 2147483647
        words[i] = "w" .. (seed % 1000000)
        numbers[i] = seed % 1000000
    end
    table.sort(words)
    table.sort(numbers, function(x, y) return x < y end)
    local sum = 0
    for m = 0, n - 1, 97 do
        sum = (sum + numbers[m + 1] + #words[m + 1] * m + words[m + 1]:byte(2)) % 1000003
    end
    return sum
end
print(run(100000))
