-- Nested arrays and floating-point products: the square of an n by n matrix;
-- prints the trace of the product, rounded down.
local function matrix(n, seed)
    local m = {}
    for i = 0, n - 1 do
        local row = {}
        for j = 0, n - 1 do
            seed = (seed * 16807) % 2147483647
            row[j] = (seed % 1000) / 100.0
        end
        m[i] = row
    end
    return m
end
local function multiply(a, b, n)
    local c = {}
    for i = 0, n - 1 do
        local ai = a[i]
        local ci = {}
        for j = 0, n - 1 do
            local sum = 0.0
            for k = 0, n - 1 do sum = sum + ai[k] * b[k][j] end
            ci[j] = sum
        end
        c[i] = ci
    end
    return c
end
local function run(n)
    local a = matrix(n, 42)
    local b = matrix(n, 4242)
    local c = multiply(a, b, n)
    local t = 0.0
    for i = 0, n - 1 do t = t + c[i][i] + c[i][n - 1 - i] end
    return math.floor(t)
end
print(run(250))
