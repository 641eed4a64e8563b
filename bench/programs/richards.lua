-- Method calls on small objects: the Richards operating-system simulation
-- (a scheduler, its task control blocks, four kinds of task, packets), run
-- several times; prints the total queue and hold counts. Methods are set on
-- each object by its constructor, as in the .js form.
local ID_IDLE, ID_WORKER, ID_HANDLER_A, ID_HANDLER_B, ID_DEVICE_A, ID_DEVICE_B = 0, 1, 2, 3, 4, 5
local KIND_DEVICE, KIND_WORK = 0, 1
local DATA_SIZE = 4
local STATE_RUNNING, STATE_RUNNABLE, STATE_SUSPENDED, STATE_HELD = 0, 1, 2, 4
local STATE_SUSPENDED_RUNNABLE, STATE_NOT_HELD = 3, -5

local function TaskControlBlock(link, id, priority, queue, task)
    local t = {link = link, id = id, priority = priority, queue = queue, task = task,
               state = queue == nil and STATE_SUSPENDED or STATE_SUSPENDED_RUNNABLE}
    t.isHeldOrSuspended = function(self)
        return (self.state & STATE_HELD) ~= 0 or self.state == STATE_SUSPENDED
    end
    t.run = function(self)
        local packet = nil
        if self.state == STATE_SUSPENDED_RUNNABLE then
            packet = self.queue
            self.queue = packet.link
            self.state = self.queue == nil and STATE_RUNNING or STATE_RUNNABLE
        end
        return self.task:run(packet)
    end
    t.checkPriorityAdd = function(self, task, packet)
        if self.queue == nil then
            self.queue = packet
            self.state = self.state | STATE_RUNNABLE
            if self.priority > task.priority then return self end
        else
            self.queue = packet:addTo(self.queue)
        end
        return task
    end
    return t
end

local function Scheduler()
    local s = {queueCount = 0, holdCount = 0, blocks = {}, list = nil, currentTcb = nil, currentId = nil}
    s.addTask = function(self, id, priority, queue, task)
        self.currentTcb = TaskControlBlock(self.list, id, priority, queue, task)
        self.list = self.currentTcb
        self.blocks[id] = self.currentTcb
    end
    s.schedule = function(self)
        self.currentTcb = self.list
        while self.currentTcb ~= nil do
            if self.currentTcb:isHeldOrSuspended() then
                self.currentTcb = self.currentTcb.link
            else
                self.currentId = self.currentTcb.id
                self.currentTcb = self.currentTcb:run()
            end
        end
    end
    s.release = function(self, id)
        local tcb = self.blocks[id]
        if tcb == nil then return tcb end
        tcb.state = tcb.state & STATE_NOT_HELD
        if tcb.priority > self.currentTcb.priority then return tcb end
        return self.currentTcb
    end
    s.holdCurrent = function(self)
        self.holdCount = self.holdCount + 1
        self.currentTcb.state = self.currentTcb.state | STATE_HELD
        return self.currentTcb.link
    end
    s.suspendCurrent = function(self)
        self.currentTcb.state = self.currentTcb.state | STATE_SUSPENDED
        return self.currentTcb
    end
    s.queue = function(self, packet)
        local t = self.blocks[packet.id]
        if t == nil then return t end
        self.queueCount = self.queueCount + 1
        packet.link = nil
        packet.id = self.currentId
        return t:checkPriorityAdd(self.currentTcb, packet)
    end
    return s
end

local function idleRun(self, packet)
    self.count = self.count - 1
    if self.count == 0 then return self.scheduler:holdCurrent() end
    if (self.v1 & 1) == 0 then
        self.v1 = self.v1 >> 1
        return self.scheduler:release(ID_DEVICE_A)
    end
    self.v1 = (self.v1 >> 1) ~ 53256
    return self.scheduler:release(ID_DEVICE_B)
end
local function IdleTask(scheduler, v1, count)
    return {scheduler = scheduler, v1 = v1, count = count, run = idleRun}
end

local function deviceRun(self, packet)
    if packet == nil then
        if self.v1 == nil then return self.scheduler:suspendCurrent() end
        local v = self.v1
        self.v1 = nil
        return self.scheduler:queue(v)
    end
    self.v1 = packet
    return self.scheduler:holdCurrent()
end
local function DeviceTask(scheduler)
    return {scheduler = scheduler, v1 = nil, run = deviceRun}
end

local function workerRun(self, packet)
    if packet == nil then return self.scheduler:suspendCurrent() end
    self.v1 = self.v1 == ID_HANDLER_A and ID_HANDLER_B or ID_HANDLER_A
    packet.id = self.v1
    packet.a1 = 0
    for i = 0, DATA_SIZE - 1 do
        self.v2 = self.v2 + 1
        if self.v2 > 26 then self.v2 = 1 end
        packet.a2[i] = self.v2
    end
    return self.scheduler:queue(packet)
end
local function WorkerTask(scheduler, v1, v2)
    return {scheduler = scheduler, v1 = v1, v2 = v2, run = workerRun}
end

local function handlerRun(self, packet)
    if packet ~= nil then
        if packet.kind == KIND_WORK then
            self.v1 = packet:addTo(self.v1)
        else
            self.v2 = packet:addTo(self.v2)
        end
    end
    if self.v1 ~= nil then
        local count = self.v1.a1
        if count < DATA_SIZE then
            if self.v2 ~= nil then
                local v = self.v2
                self.v2 = self.v2.link
                v.a1 = self.v1.a2[count]
                self.v1.a1 = count + 1
                return self.scheduler:queue(v)
            end
        else
            local v = self.v1
            self.v1 = self.v1.link
            return self.scheduler:queue(v)
        end
    end
    return self.scheduler:suspendCurrent()
end
local function HandlerTask(scheduler)
    return {scheduler = scheduler, v1 = nil, v2 = nil, run = handlerRun}
end

local function packetAddTo(self, queue)
    self.link = nil
    if queue == nil then return self end
    local next = queue
    local peek = next.link
    while peek ~= nil do
        next = peek
        peek = next.link
    end
    next.link = self
    return queue
end
local function Packet(link, id, kind)
    return {link = link, id = id, kind = kind, a1 = 0, a2 = {}, addTo = packetAddTo}
end

local function richards(count)
    local scheduler = Scheduler()
    scheduler:addTask(ID_IDLE, 0, nil, IdleTask(scheduler, 1, count))
    scheduler.currentTcb.state = STATE_RUNNING
    local queue = Packet(nil, ID_WORKER, KIND_WORK)
    queue = Packet(queue, ID_WORKER, KIND_WORK)
    scheduler:addTask(ID_WORKER, 1000, queue, WorkerTask(scheduler, ID_HANDLER_A, 0))
    queue = Packet(nil, ID_DEVICE_A, KIND_DEVICE)
    queue = Packet(queue, ID_DEVICE_A, KIND_DEVICE)
    queue = Packet(queue, ID_DEVICE_A, KIND_DEVICE)
    scheduler:addTask(ID_HANDLER_A, 2000, queue, HandlerTask(scheduler))
    queue = Packet(nil, ID_DEVICE_B, KIND_DEVICE)
    queue = Packet(queue, ID_DEVICE_B, KIND_DEVICE)
    queue = Packet(queue, ID_DEVICE_B, KIND_DEVICE)
    scheduler:addTask(ID_HANDLER_B, 3000, queue, HandlerTask(scheduler))
    scheduler:addTask(ID_DEVICE_A, 4000, nil, DeviceTask(scheduler))
    scheduler:addTask(ID_DEVICE_B, 5000, nil, DeviceTask(scheduler))
    scheduler:schedule()
    return scheduler.queueCount * 10000 + scheduler.holdCount
end
local function run(times)
    local total = 0
    for i = 0, times - 1 do total = total + richards(1000 + i) end
    return total
end
print(run(200))
