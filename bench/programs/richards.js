// Method calls on small objects: the Richards operating-system simulation
// (a scheduler, its task control blocks, four kinds of task, packets), run
// several times; prints the total queue and hold counts. Methods are set on
// each object by its constructor (no prototypes: the subset has none).
var ID_IDLE = 0, ID_WORKER = 1, ID_HANDLER_A = 2, ID_HANDLER_B = 3, ID_DEVICE_A = 4, ID_DEVICE_B = 5;
var NUMBER_OF_IDS = 6;
var KIND_DEVICE = 0, KIND_WORK = 1;
var DATA_SIZE = 4;
var STATE_RUNNING = 0, STATE_RUNNABLE = 1, STATE_SUSPENDED = 2, STATE_HELD = 4;
var STATE_SUSPENDED_RUNNABLE = 3, STATE_NOT_HELD = -5;

function Scheduler() {
    this.queueCount = 0;
    this.holdCount = 0;
    this.blocks = new Array(NUMBER_OF_IDS);
    this.list = null;
    this.currentTcb = null;
    this.currentId = null;
    this.addTask = schedulerAddTask;
    this.schedule = schedulerSchedule;
    this.release = schedulerRelease;
    this.holdCurrent = schedulerHoldCurrent;
    this.suspendCurrent = schedulerSuspendCurrent;
    this.queue = schedulerQueue;
}
function schedulerAddTask(id, priority, queue, task) {
    this.currentTcb = new TaskControlBlock(this.list, id, priority, queue, task);
    this.list = this.currentTcb;
    this.blocks[id] = this.currentTcb;
}
function schedulerSchedule() {
    this.currentTcb = this.list;
    while (this.currentTcb != null) {
        if (this.currentTcb.isHeldOrSuspended()) {
            this.currentTcb = this.currentTcb.link;
        } else {
            this.currentId = this.currentTcb.id;
            this.currentTcb = this.currentTcb.run();
        }
    }
}
function schedulerRelease(id) {
    var tcb = this.blocks[id];
    if (tcb == null)
        return tcb;
    tcb.state = tcb.state & STATE_NOT_HELD;
    if (tcb.priority > this.currentTcb.priority)
        return tcb;
    return this.currentTcb;
}
function schedulerHoldCurrent() {
    this.holdCount++;
    this.currentTcb.state = this.currentTcb.state | STATE_HELD;
    return this.currentTcb.link;
}
function schedulerSuspendCurrent() {
    this.currentTcb.state = this.currentTcb.state | STATE_SUSPENDED;
    return this.currentTcb;
}
function schedulerQueue(packet) {
    var t = this.blocks[packet.id];
    if (t == null)
        return t;
    this.queueCount++;
    packet.link = null;
    packet.id = this.currentId;
    return t.checkPriorityAdd(this.currentTcb, packet);
}

function TaskControlBlock(link, id, priority, queue, task) {
    this.link = link;
    this.id = id;
    this.priority = priority;
    this.queue = queue;
    this.task = task;
    this.state = queue == null ? STATE_SUSPENDED : STATE_SUSPENDED_RUNNABLE;
    this.isHeldOrSuspended = tcbIsHeldOrSuspended;
    this.run = tcbRun;
    this.checkPriorityAdd = tcbCheckPriorityAdd;
}
function tcbIsHeldOrSuspended() {
    return (this.state & STATE_HELD) != 0 || this.state == STATE_SUSPENDED;
}
function tcbRun() {
    var packet = null;
    if (this.state == STATE_SUSPENDED_RUNNABLE) {
        packet = this.queue;
        this.queue = packet.link;
        this.state = this.queue == null ? STATE_RUNNING : STATE_RUNNABLE;
    }
    return this.task.run(packet);
}
function tcbCheckPriorityAdd(task, packet) {
    if (this.queue == null) {
        this.queue = packet;
        this.state = this.state | STATE_RUNNABLE;
        if (this.priority > task.priority)
            return this;
    } else {
        this.queue = packet.addTo(this.queue);
    }
    return task;
}

function IdleTask(scheduler, v1, count) {
    this.scheduler = scheduler;
    this.v1 = v1;
    this.count = count;
    this.run = idleRun;
}
function idleRun(packet) {
    this.count--;
    if (this.count == 0)
        return this.scheduler.holdCurrent();
    if ((this.v1 & 1) == 0) {
        this.v1 = this.v1 >> 1;
        return this.scheduler.release(ID_DEVICE_A);
    }
    this.v1 = (this.v1 >> 1) ^ 53256;
    return this.scheduler.release(ID_DEVICE_B);
}
function DeviceTask(scheduler) {
    this.scheduler = scheduler;
    this.v1 = null;
    this.run = deviceRun;
}
function deviceRun(packet) {
    if (packet == null) {
        if (this.v1 == null)
            return this.scheduler.suspendCurrent();
        var v = this.v1;
        this.v1 = null;
        return this.scheduler.queue(v);
    }
    this.v1 = packet;
    return this.scheduler.holdCurrent();
}
function WorkerTask(scheduler, v1, v2) {
    this.scheduler = scheduler;
    this.v1 = v1;
    this.v2 = v2;
    this.run = workerRun;
}
function workerRun(packet) {
    if (packet == null)
        return this.scheduler.suspendCurrent();
    this.v1 = this.v1 == ID_HANDLER_A ? ID_HANDLER_B : ID_HANDLER_A;
    packet.id = this.v1;
    packet.a1 = 0;
    for (var i = 0; i < DATA_SIZE; i++) {
        this.v2++;
        if (this.v2 > 26)
            this.v2 = 1;
        packet.a2[i] = this.v2;
    }
    return this.scheduler.queue(packet);
}
function HandlerTask(scheduler) {
    this.scheduler = scheduler;
    this.v1 = null;
    this.v2 = null;
    this.run = handlerRun;
}
function handlerRun(packet) {
    if (packet != null) {
        if (packet.kind == KIND_WORK)
            this.v1 = packet.addTo(this.v1);
        else
            this.v2 = packet.addTo(this.v2);
    }
    if (this.v1 != null) {
        var count = this.v1.a1;
        var v;
        if (count < DATA_SIZE) {
            if (this.v2 != null) {
                v = this.v2;
                this.v2 = this.v2.link;
                v.a1 = this.v1.a2[count];
                this.v1.a1 = count + 1;
                return this.scheduler.queue(v);
            }
        } else {
            v = this.v1;
            this.v1 = this.v1.link;
            return this.scheduler.queue(v);
        }
    }
    return this.scheduler.suspendCurrent();
}

function Packet(link, id, kind) {
    this.link = link;
    this.id = id;
    this.kind = kind;
    this.a1 = 0;
    this.a2 = new Array(DATA_SIZE);
    this.addTo = packetAddTo;
}
function packetAddTo(queue) {
    this.link = null;
    if (queue == null)
        return this;
    var next = queue;
    var peek = next.link;
    while (peek != null) {
        next = peek;
        peek = next.link;
    }
    next.link = this;
    return queue;
}

function richards(count) {
    var scheduler = new Scheduler();
    scheduler.addTask(ID_IDLE, 0, null, new IdleTask(scheduler, 1, count));
    scheduler.currentTcb.state = STATE_RUNNING;
    var queue = new Packet(null, ID_WORKER, KIND_WORK);
    queue = new Packet(queue, ID_WORKER, KIND_WORK);
    scheduler.addTask(ID_WORKER, 1000, queue, new WorkerTask(scheduler, ID_HANDLER_A, 0));
    queue = new Packet(null, ID_DEVICE_A, KIND_DEVICE);
    queue = new Packet(queue, ID_DEVICE_A, KIND_DEVICE);
    queue = new Packet(queue, ID_DEVICE_A, KIND_DEVICE);
    scheduler.addTask(ID_HANDLER_A, 2000, queue, new HandlerTask(scheduler));
    queue = new Packet(null, ID_DEVICE_B, KIND_DEVICE);
    queue = new Packet(queue, ID_DEVICE_B, KIND_DEVICE);
    queue = new Packet(queue, ID_DEVICE_B, KIND_DEVICE);
    scheduler.addTask(ID_HANDLER_B, 3000, queue, new HandlerTask(scheduler));
    scheduler.addTask(ID_DEVICE_A, 4000, null, new DeviceTask(scheduler));
    scheduler.addTask(ID_DEVICE_B, 5000, null, new DeviceTask(scheduler));
    scheduler.schedule();
    return scheduler.queueCount * 10000 + scheduler.holdCount;
}
function run(times) {
    var total = 0;
    for (var i = 0; i < times; i++)
        total += richards(1000 + i);
    return total;
}
trace(run(200));
