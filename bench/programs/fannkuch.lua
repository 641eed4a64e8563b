-- Integer array shuffling: the flips of pancake stacks over every permutation
-- of n elements; prints the checksum and the most flips.
local function fannkuch(n)
    local perm, perm1, count = {}, {}, {}
    for i = 0, n - 1 do
        perm1[i] = i
        perm[i] = 0
        count[i] = 0
    end
    local maxFlips, checksum, permCount, r = 0, 0, 0, n
    while true do
        while r ~= 1 do
            count[r - 1] = r
            r = r - 1
        end
        for k = 0, n - 1 do perm[k] = perm1[k] end
        local flips = 0
        local first = perm[0]
        while first ~= 0 do
            local lo, hi = 0, first
            while lo < hi do
                perm[lo], perm[hi] = perm[hi], perm[lo]
                lo = lo + 1
                hi = hi - 1
            end
            flips = flips + 1
            first = perm[0]
        end
        if flips > maxFlips then maxFlips = flips end
        if permCount % 2 == 0 then checksum = checksum + flips else checksum = checksum - flips end
        while true do
            if r == n then return checksum .. " " .. maxFlips end
            local perm0 = perm1[0]
            for m = 0, r - 1 do perm1[m] = perm1[m + 1] end
            perm1[r] = perm0
            count[r] = count[r] - 1
            if count[r] > 0 then break end
            r = r + 1
        end
        permCount = permCount + 1
    end
end
print(fannkuch(9))
