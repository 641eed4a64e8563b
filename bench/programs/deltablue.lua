-- Method calls over a class family: the DeltaBlue incremental constraint
-- solver (a chain of equalities, then a projection through scale
-- constraints); prints a checksum of the values it computed. Methods are set
-- on each object by its constructor, as in the .js form.

-- Collections and strengths

local function collectionAdd(self, elm) self.elms[#self.elms + 1] = elm end
local function collectionAt(self, index) return self.elms[index + 1] end
local function collectionSize(self) return #self.elms end
local function collectionRemoveFirst(self)
    local elms = self.elms
    local last = elms[#elms]
    elms[#elms] = nil
    return last
end
local function collectionRemove(self, elm)
    local elms = self.elms
    local index, n = 0, #elms
    for i = 1, n do
        local value = elms[i]
        if value ~= elm then
            index = index + 1
            elms[index] = value
        end
    end
    for i = n, index + 1, -1 do elms[i] = nil end
end
local function OrderedCollection()
    return {elms = {}, add = collectionAdd, at = collectionAt, size = collectionSize,
            removeFirst = collectionRemoveFirst, remove = collectionRemove}
end

local function Strength(strengthValue, name) return {strengthValue = strengthValue, name = name} end
local function stronger(s1, s2) return s1.strengthValue < s2.strengthValue end
local function weaker(s1, s2) return s1.strengthValue > s2.strengthValue end
local function weakestOf(s1, s2) if weaker(s1, s2) then return s1 end return s2 end
local REQUIRED = Strength(0, "required")
local STRONG_PREFERRED = Strength(1, "strongPreferred")
local PREFERRED = Strength(2, "preferred")
local STRONG_DEFAULT = Strength(3, "strongDefault")
local NORMAL = Strength(4, "normal")
local WEAK_DEFAULT = Strength(5, "weakDefault")
local WEAKEST = Strength(6, "weakest")
local weakerThan = {[0] = WEAKEST, WEAK_DEFAULT, NORMAL, STRONG_DEFAULT, PREFERRED, REQUIRED}
local function nextWeaker(s) return weakerThan[s.strengthValue] end

local NONE, FORWARD, BACKWARD = 0, 1, -1
local planner = nil
local failures = 0

-- Constraints

local function constraintAddConstraint(self)
    self:addToGraph()
    planner:incrementalAdd(self)
end
local function constraintSatisfy(self, mark)
    self:chooseMethod(mark)
    if not self:isSatisfied() then
        if self.strength == REQUIRED then failures = failures + 1 end
        return nil
    end
    self:markInputs(mark)
    local out = self:output()
    local overridden = out.determinedBy
    if overridden ~= nil then overridden:markUnsatisfied() end
    out.determinedBy = self
    if not planner:addPropagate(self, mark) then failures = failures + 1 end
    out.mark = mark
    return overridden
end
local function constraintDestroy(self)
    if self:isSatisfied() then planner:incrementalRemove(self) else self:removeFromGraph() end
end
local function no() return false end
local function yes() return true end
local function nothing() end
local function constraintMethods(c, strength)
    c.strength = strength
    c.addConstraint = constraintAddConstraint
    c.satisfy = constraintSatisfy
    c.destroyConstraint = constraintDestroy
    c.isInput = no
end

local function unaryAddToGraph(self)
    self.myOutput:addConstraint(self)
    self.satisfied = false
end
local function unaryChooseMethod(self, mark)
    self.satisfied = self.myOutput.mark ~= mark and stronger(self.strength, self.myOutput.walkStrength)
end
local function unaryIsSatisfied(self) return self.satisfied end
local function unaryOutput(self) return self.myOutput end
local function unaryRecalculate(self)
    self.myOutput.walkStrength = self.strength
    self.myOutput.stay = not self:isInput()
    if self.myOutput.stay then self:execute() end
end
local function unaryMarkUnsatisfied(self) self.satisfied = false end
local function unaryRemoveFromGraph(self)
    if self.myOutput ~= nil then self.myOutput:removeConstraint(self) end
    self.satisfied = false
end
local function unaryMethods(c, v, strength)
    constraintMethods(c, strength)
    c.myOutput = v
    c.satisfied = false
    c.addToGraph = unaryAddToGraph
    c.chooseMethod = unaryChooseMethod
    c.isSatisfied = unaryIsSatisfied
    c.markInputs = nothing
    c.output = unaryOutput
    c.recalculate = unaryRecalculate
    c.markUnsatisfied = unaryMarkUnsatisfied
    c.inputsKnown = yes
    c.removeFromGraph = unaryRemoveFromGraph
    c.execute = nothing
end
local function StayConstraint(v, strength)
    local c = {}
    unaryMethods(c, v, strength)
    c:addConstraint()
    return c
end
local function EditConstraint(v, strength)
    local c = {}
    unaryMethods(c, v, strength)
    c.isInput = yes
    c:addConstraint()
    return c
end

local function binaryChooseMethod(self, mark)
    if self.v1.mark == mark then
        self.direction = (self.v2.mark ~= mark and stronger(self.strength, self.v2.walkStrength)) and FORWARD or NONE
    end
    if self.v2.mark == mark then
        self.direction = (self.v1.mark ~= mark and stronger(self.strength, self.v1.walkStrength)) and BACKWARD or NONE
    end
    if weaker(self.v1.walkStrength, self.v2.walkStrength) then
        self.direction = stronger(self.strength, self.v1.walkStrength) and BACKWARD or NONE
    else
        self.direction = stronger(self.strength, self.v2.walkStrength) and FORWARD or BACKWARD
    end
end
local function binaryAddToGraph(self)
    self.v1:addConstraint(self)
    self.v2:addConstraint(self)
    self.direction = NONE
end
local function binaryIsSatisfied(self) return self.direction ~= NONE end
local function binaryMarkInputs(self, mark) self:input().mark = mark end
local function binaryInput(self) if self.direction == FORWARD then return self.v1 end return self.v2 end
local function binaryOutput(self) if self.direction == FORWARD then return self.v2 end return self.v1 end
local function binaryRecalculate(self)
    local ihn, out = self:input(), self:output()
    out.walkStrength = weakestOf(self.strength, ihn.walkStrength)
    out.stay = ihn.stay
    if out.stay then self:execute() end
end
local function binaryMarkUnsatisfied(self) self.direction = NONE end
local function binaryInputsKnown(self, mark)
    local i = self:input()
    return i.mark == mark or i.stay or i.determinedBy == nil
end
local function binaryRemoveFromGraph(self)
    if self.v1 ~= nil then self.v1:removeConstraint(self) end
    if self.v2 ~= nil then self.v2:removeConstraint(self) end
    self.direction = NONE
end
local function binaryMethods(c, var1, var2, strength)
    constraintMethods(c, strength)
    c.v1 = var1
    c.v2 = var2
    c.direction = NONE
    c.chooseMethod = binaryChooseMethod
    c.addToGraph = binaryAddToGraph
    c.isSatisfied = binaryIsSatisfied
    c.markInputs = binaryMarkInputs
    c.input = binaryInput
    c.output = binaryOutput
    c.recalculate = binaryRecalculate
    c.markUnsatisfied = binaryMarkUnsatisfied
    c.inputsKnown = binaryInputsKnown
    c.removeFromGraph = binaryRemoveFromGraph
end

local function equalityExecute(self) self:output().value = self:input().value end
local function EqualityConstraint(var1, var2, strength)
    local c = {}
    binaryMethods(c, var1, var2, strength)
    c.execute = equalityExecute
    c:addConstraint()
    return c
end

local function scaleAddToGraph(self)
    self.v1:addConstraint(self)
    self.v2:addConstraint(self)
    self.direction = NONE
    self.scale:addConstraint(self)
    self.offset:addConstraint(self)
end
local function scaleRemoveFromGraph(self)
    if self.v1 ~= nil then self.v1:removeConstraint(self) end
    if self.v2 ~= nil then self.v2:removeConstraint(self) end
    self.direction = NONE
    if self.scale ~= nil then self.scale:removeConstraint(self) end
    if self.offset ~= nil then self.offset:removeConstraint(self) end
end
local function scaleMarkInputs(self, mark)
    self:input().mark = mark
    self.scale.mark = mark
    self.offset.mark = mark
end
local function scaleExecute(self)
    if self.direction == FORWARD then
        self.v2.value = self.v1.value * self.scale.value + self.offset.value
    else
        self.v1.value = (self.v2.value - self.offset.value) / self.scale.value
    end
end
local function scaleRecalculate(self)
    local ihn, out = self:input(), self:output()
    out.walkStrength = weakestOf(self.strength, ihn.walkStrength)
    out.stay = ihn.stay and self.scale.stay and self.offset.stay
    if out.stay then self:execute() end
end
local function ScaleConstraint(src, scale, offset, dest, strength)
    local c = {}
    binaryMethods(c, src, dest, strength)
    c.scale = scale
    c.offset = offset
    c.addToGraph = scaleAddToGraph
    c.removeFromGraph = scaleRemoveFromGraph
    c.markInputs = scaleMarkInputs
    c.execute = scaleExecute
    c.recalculate = scaleRecalculate
    c:addConstraint()
    return c
end

-- Variables, planner, plans

local function variableAddConstraint(self, c) self.constraints:add(c) end
local function variableRemoveConstraint(self, c)
    self.constraints:remove(c)
    if self.determinedBy == c then self.determinedBy = nil end
end
local function Variable(name, initialValue)
    return {value = initialValue, constraints = OrderedCollection(), determinedBy = nil, mark = 0,
            walkStrength = WEAKEST, stay = true, name = name,
            addConstraint = variableAddConstraint, removeConstraint = variableRemoveConstraint}
end

local function planAddConstraint(self, c) self.v:add(c) end
local function planExecute(self)
    for i = 0, self.v:size() - 1 do self.v:at(i):execute() end
end
local function Plan()
    return {v = OrderedCollection(), addConstraint = planAddConstraint, execute = planExecute}
end

local function plannerIncrementalAdd(self, c)
    local mark = self:newMark()
    local overridden = c:satisfy(mark)
    while overridden ~= nil do overridden = overridden:satisfy(mark) end
end
local function plannerIncrementalRemove(self, c)
    local out = c:output()
    c:markUnsatisfied()
    c:removeFromGraph()
    local unsatisfied = self:removePropagateFrom(out)
    local strength = REQUIRED
    repeat
        for i = 0, unsatisfied:size() - 1 do
            local u = unsatisfied:at(i)
            if u.strength == strength then self:incrementalAdd(u) end
        end
        strength = nextWeaker(strength)
    until strength == WEAKEST
end
local function plannerNewMark(self)
    self.currentMark = self.currentMark + 1
    return self.currentMark
end
local function plannerMakePlan(self, sources)
    local mark = self:newMark()
    local plan = Plan()
    local todo = sources
    while todo:size() > 0 do
        local c = todo:removeFirst()
        if c:output().mark ~= mark and c:inputsKnown(mark) then
            plan:addConstraint(c)
            c:output().mark = mark
            self:addConstraintsConsumingTo(c:output(), todo)
        end
    end
    return plan
end
local function plannerExtractPlan(self, constraints)
    local sources = OrderedCollection()
    for i = 0, constraints:size() - 1 do
        local c = constraints:at(i)
        if c:isInput() and c:isSatisfied() then sources:add(c) end
    end
    return self:makePlan(sources)
end
local function plannerAddPropagate(self, c, mark)
    local todo = OrderedCollection()
    todo:add(c)
    while todo:size() > 0 do
        local d = todo:removeFirst()
        if d:output().mark == mark then
            self:incrementalRemove(c)
            return false
        end
        d:recalculate()
        self:addConstraintsConsumingTo(d:output(), todo)
    end
    return true
end
local function plannerRemovePropagateFrom(self, out)
    out.determinedBy = nil
    out.walkStrength = WEAKEST
    out.stay = true
    local unsatisfied = OrderedCollection()
    local todo = OrderedCollection()
    todo:add(out)
    while todo:size() > 0 do
        local v = todo:removeFirst()
        for i = 0, v.constraints:size() - 1 do
            local c = v.constraints:at(i)
            if not c:isSatisfied() then unsatisfied:add(c) end
        end
        local determining = v.determinedBy
        for k = 0, v.constraints:size() - 1 do
            local next = v.constraints:at(k)
            if next ~= determining and next:isSatisfied() then
                next:recalculate()
                todo:add(next:output())
            end
        end
    end
    return unsatisfied
end
local function plannerAddConsumingTo(self, v, coll)
    local determining = v.determinedBy
    local cc = v.constraints
    for i = 0, cc:size() - 1 do
        local c = cc:at(i)
        if c ~= determining and c:isSatisfied() then coll:add(c) end
    end
end
local function Planner()
    return {currentMark = 0, incrementalAdd = plannerIncrementalAdd, incrementalRemove = plannerIncrementalRemove,
            newMark = plannerNewMark, makePlan = plannerMakePlan, extractPlanFromConstraints = plannerExtractPlan,
            addPropagate = plannerAddPropagate, removePropagateFrom = plannerRemovePropagateFrom,
            addConstraintsConsumingTo = plannerAddConsumingTo}
end

-- The tests

local function chainTest(n)
    planner = Planner()
    local prev, first, last = nil, nil, nil
    for i = 0, n do
        local v = Variable("v" .. i, 0)
        if prev ~= nil then EqualityConstraint(prev, v, REQUIRED) end
        if i == 0 then first = v end
        if i == n then last = v end
        prev = v
    end
    StayConstraint(last, STRONG_DEFAULT)
    local edit = EditConstraint(first, PREFERRED)
    local edits = OrderedCollection()
    edits:add(edit)
    local plan = planner:extractPlanFromConstraints(edits)
    local sum = 0
    for k = 0, 99 do
        first.value = k
        plan:execute()
        sum = sum + last.value
    end
    return sum
end
local function change(v, newValue)
    local edit = EditConstraint(v, PREFERRED)
    local edits = OrderedCollection()
    edits:add(edit)
    local plan = planner:extractPlanFromConstraints(edits)
    for i = 1, 10 do
        v.value = newValue
        plan:execute()
    end
    edit:destroyConstraint()
end
local function projectionTest(n)
    planner = Planner()
    local scale = Variable("scale", 10)
    local offset = Variable("offset", 1000)
    local src, dst = nil, nil
    local dests = OrderedCollection()
    for i = 0, n - 1 do
        src = Variable("src" .. i, i)
        dst = Variable("dst" .. i, i)
        dests:add(dst)
        StayConstraint(src, NORMAL)
        ScaleConstraint(src, scale, offset, dst, REQUIRED)
    end
    local sum = 0
    change(src, 17)
    sum = sum + dst.value
    change(dst, 1050)
    sum = sum + src.value
    change(scale, 5)
    for k = 0, n - 2 do sum = sum + dests:at(k).value end
    change(offset, 2000)
    for m = 0, n - 2 do sum = sum + dests:at(m).value end
    return sum
end
local function run(times)
    local total = 0
    for i = 1, times do total = (total + chainTest(100) + projectionTest(100)) % 1000003 end
    return math.floor(total) .. " " .. failures
end
print(run(150))
