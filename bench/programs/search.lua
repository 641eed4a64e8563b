-- string.find (plain) and string.sub over a long text; positions 0-based.
local function run(rounds)
    local parts = {}
    local text = ""
    for i = 0, 1999 do text = text .. "word" .. (i % 37) .. " " end
    local sum = 0
    for r = 1, rounds do
        local from = 0
        local pos = string.find(text, "word3", from + 1, true)
        while pos do
            pos = pos - 1
            local e = string.find(text, " ", pos + 1, true) - 1
            local w = string.sub(text, pos + 1, e)
            sum = (sum + #w + pos) % 1000003
            from = e
            pos = string.find(text, "word3", from + 1, true)
        end
    end
    return sum
end
print(run(300))
