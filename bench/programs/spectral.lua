-- Floating-point loops over arrays: the spectral norm of an infinite matrix,
-- by the power method; prints the norm in units of 1e-9.
local function a(i, j)
    return 1.0 / ((i + j) * (i + j + 1) // 2 + i + 1)
end
local function times(v, n, out)
    for i = 0, n - 1 do
        local sum = 0.0
        for j = 0, n - 1 do sum = sum + a(i, j) * v[j] end
        out[i] = sum
    end
end
local function timesTransposed(v, n, out)
    for i = 0, n - 1 do
        local sum = 0.0
        for j = 0, n - 1 do sum = sum + a(j, i) * v[j] end
        out[i] = sum
    end
end
local function run(n)
    local u, v, w = {}, {}, {}
    for i = 0, n - 1 do u[i] = 1.0 end
    for k = 1, 10 do
        times(u, n, w)
        timesTransposed(w, n, v)
        times(v, n, w)
        timesTransposed(w, n, u)
    end
    local vBv, vv = 0.0, 0.0
    for m = 0, n - 1 do
        vBv = vBv + u[m] * v[m]
        vv = vv + v[m] * v[m]
    end
    return math.floor(math.sqrt(vBv / vv) * 1000000000.0)
end
print(run(500))
