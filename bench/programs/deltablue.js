// Method calls over a class family: the DeltaBlue incremental constraint
// solver (a chain of equalities, then a projection through scale
// constraints); prints a checksum of the values it computed. Methods are set
// on each object by its constructor, a subclass's over its superclass's (no
// prototypes: the subset has none).

// --- Collections and strengths

function OrderedCollection() {
    this.elms = [];
    this.add = collectionAdd;
    this.at = collectionAt;
    this.size = collectionSize;
    this.removeFirst = collectionRemoveFirst;
    this.remove = collectionRemove;
}
function collectionAdd(elm) { this.elms.push(elm); }
function collectionAt(index) { return this.elms[index]; }
function collectionSize() { return this.elms.length; }
function collectionRemoveFirst() { return this.elms.pop(); }
function collectionRemove(elm) {
    var index = 0, skipped = 0;
    for (var i = 0; i < this.elms.length; i++) {
        var value = this.elms[i];
        if (value != elm) {
            this.elms[index] = value;
            index++;
        } else {
            skipped++;
        }
    }
    for (var k = 0; k < skipped; k++)
        this.elms.pop();
}

function Strength(strengthValue, name) {
    this.strengthValue = strengthValue;
    this.name = name;
}
function stronger(s1, s2) { return s1.strengthValue < s2.strengthValue; }
function weaker(s1, s2) { return s1.strengthValue > s2.strengthValue; }
function weakestOf(s1, s2) { return weaker(s1, s2) ? s1 : s2; }
function nextWeaker(s) {
    switch (s.strengthValue) {
    case 0: return WEAKEST;
    case 1: return WEAK_DEFAULT;
    case 2: return NORMAL;
    case 3: return STRONG_DEFAULT;
    case 4: return PREFERRED;
    case 5: return REQUIRED;
    }
    return null;
}
var REQUIRED = new Strength(0, "required");
var STRONG_PREFERRED = new Strength(1, "strongPreferred");
var PREFERRED = new Strength(2, "preferred");
var STRONG_DEFAULT = new Strength(3, "strongDefault");
var NORMAL = new Strength(4, "normal");
var WEAK_DEFAULT = new Strength(5, "weakDefault");
var WEAKEST = new Strength(6, "weakest");

var NONE = 0, FORWARD = 1, BACKWARD = -1;
var planner = null;
var failures = 0;

// --- Constraints

function constraintMethods(c, strength) {
    c.strength = strength;
    c.addConstraint = constraintAddConstraint;
    c.satisfy = constraintSatisfy;
    c.destroyConstraint = constraintDestroy;
    c.isInput = constraintIsInput;
}
function constraintAddConstraint() {
    this.addToGraph();
    planner.incrementalAdd(this);
}
function constraintSatisfy(mark) {
    this.chooseMethod(mark);
    if (!this.isSatisfied()) {
        if (this.strength == REQUIRED)
            failures++;
        return null;
    }
    this.markInputs(mark);
    var out = this.output();
    var overridden = out.determinedBy;
    if (overridden != null)
        overridden.markUnsatisfied();
    out.determinedBy = this;
    if (!planner.addPropagate(this, mark))
        failures++;
    out.mark = mark;
    return overridden;
}
function constraintDestroy() {
    if (this.isSatisfied())
        planner.incrementalRemove(this);
    else
        this.removeFromGraph();
}
function constraintIsInput() { return false; }

function unaryMethods(c, v, strength) {
    constraintMethods(c, strength);
    c.myOutput = v;
    c.satisfied = false;
    c.addToGraph = unaryAddToGraph;
    c.chooseMethod = unaryChooseMethod;
    c.isSatisfied = unaryIsSatisfied;
    c.markInputs = unaryMarkInputs;
    c.output = unaryOutput;
    c.recalculate = unaryRecalculate;
    c.markUnsatisfied = unaryMarkUnsatisfied;
    c.inputsKnown = unaryInputsKnown;
    c.removeFromGraph = unaryRemoveFromGraph;
    c.execute = nothing;
}
function unaryAddToGraph() {
    this.myOutput.addConstraint(this);
    this.satisfied = false;
}
function unaryChooseMethod(mark) {
    this.satisfied = this.myOutput.mark != mark && stronger(this.strength, this.myOutput.walkStrength);
}
function unaryIsSatisfied() { return this.satisfied; }
function unaryMarkInputs(mark) { }
function unaryOutput() { return this.myOutput; }
function unaryRecalculate() {
    this.myOutput.walkStrength = this.strength;
    this.myOutput.stay = !this.isInput();
    if (this.myOutput.stay)
        this.execute();
}
function unaryMarkUnsatisfied() { this.satisfied = false; }
function unaryInputsKnown(mark) { return true; }
function unaryRemoveFromGraph() {
    if (this.myOutput != null)
        this.myOutput.removeConstraint(this);
    this.satisfied = false;
}
function nothing() { }
function yes() { return true; }

function StayConstraint(v, strength) {
    unaryMethods(this, v, strength);
    this.addConstraint();
}
function EditConstraint(v, strength) {
    unaryMethods(this, v, strength);
    this.isInput = yes;
    this.addConstraint();
}

function binaryMethods(c, var1, var2, strength) {
    constraintMethods(c, strength);
    c.v1 = var1;
    c.v2 = var2;
    c.direction = NONE;
    c.chooseMethod = binaryChooseMethod;
    c.addToGraph = binaryAddToGraph;
    c.isSatisfied = binaryIsSatisfied;
    c.markInputs = binaryMarkInputs;
    c.input = binaryInput;
    c.output = binaryOutput;
    c.recalculate = binaryRecalculate;
    c.markUnsatisfied = binaryMarkUnsatisfied;
    c.inputsKnown = binaryInputsKnown;
    c.removeFromGraph = binaryRemoveFromGraph;
}
function binaryChooseMethod(mark) {
    if (this.v1.mark == mark)
        this.direction = this.v2.mark != mark && stronger(this.strength, this.v2.walkStrength) ? FORWARD : NONE;
    if (this.v2.mark == mark)
        this.direction = this.v1.mark != mark && stronger(this.strength, this.v1.walkStrength) ? BACKWARD : NONE;
    if (weaker(this.v1.walkStrength, this.v2.walkStrength))
        this.direction = stronger(this.strength, this.v1.walkStrength) ? BACKWARD : NONE;
    else
        this.direction = stronger(this.strength, this.v2.walkStrength) ? FORWARD : BACKWARD;
}
function binaryAddToGraph() {
    this.v1.addConstraint(this);
    this.v2.addConstraint(this);
    this.direction = NONE;
}
function binaryIsSatisfied() { return this.direction != NONE; }
function binaryMarkInputs(mark) { this.input().mark = mark; }
function binaryInput() { return this.direction == FORWARD ? this.v1 : this.v2; }
function binaryOutput() { return this.direction == FORWARD ? this.v2 : this.v1; }
function binaryRecalculate() {
    var ihn = this.input(), out = this.output();
    out.walkStrength = weakestOf(this.strength, ihn.walkStrength);
    out.stay = ihn.stay;
    if (out.stay)
        this.execute();
}
function binaryMarkUnsatisfied() { this.direction = NONE; }
function binaryInputsKnown(mark) {
    var i = this.input();
    return i.mark == mark || i.stay || i.determinedBy == null;
}
function binaryRemoveFromGraph() {
    if (this.v1 != null)
        this.v1.removeConstraint(this);
    if (this.v2 != null)
        this.v2.removeConstraint(this);
    this.direction = NONE;
}

function EqualityConstraint(var1, var2, strength) {
    binaryMethods(this, var1, var2, strength);
    this.execute = equalityExecute;
    this.addConstraint();
}
function equalityExecute() { this.output().value = this.input().value; }

function ScaleConstraint(src, scale, offset, dest, strength) {
    binaryMethods(this, src, dest, strength);
    this.scale = scale;
    this.offset = offset;
    this.addToGraph = scaleAddToGraph;
    this.removeFromGraph = scaleRemoveFromGraph;
    this.markInputs = scaleMarkInputs;
    this.execute = scaleExecute;
    this.recalculate = scaleRecalculate;
    this.addConstraint();
}
function scaleAddToGraph() {
    this.v1.addConstraint(this);
    this.v2.addConstraint(this);
    this.direction = NONE;
    this.scale.addConstraint(this);
    this.offset.addConstraint(this);
}
function scaleRemoveFromGraph() {
    if (this.v1 != null)
        this.v1.removeConstraint(this);
    if (this.v2 != null)
        this.v2.removeConstraint(this);
    this.direction = NONE;
    if (this.scale != null)
        this.scale.removeConstraint(this);
    if (this.offset != null)
        this.offset.removeConstraint(this);
}
function scaleMarkInputs(mark) {
    this.input().mark = mark;
    this.scale.mark = mark;
    this.offset.mark = mark;
}
function scaleExecute() {
    if (this.direction == FORWARD)
        this.v2.value = this.v1.value * this.scale.value + this.offset.value;
    else
        this.v1.value = (this.v2.value - this.offset.value) / this.scale.value;
}
function scaleRecalculate() {
    var ihn = this.input(), out = this.output();
    out.walkStrength = weakestOf(this.strength, ihn.walkStrength);
    out.stay = ihn.stay && this.scale.stay && this.offset.stay;
    if (out.stay)
        this.execute();
}

// --- Variables, planner, plans

function Variable(name, initialValue) {
    this.value = initialValue;
    this.constraints = new OrderedCollection();
    this.determinedBy = null;
    this.mark = 0;
    this.walkStrength = WEAKEST;
    this.stay = true;
    this.name = name;
    this.addConstraint = variableAddConstraint;
    this.removeConstraint = variableRemoveConstraint;
}
function variableAddConstraint(c) { this.constraints.add(c); }
function variableRemoveConstraint(c) {
    this.constraints.remove(c);
    if (this.determinedBy == c)
        this.determinedBy = null;
}

function Planner() {
    this.currentMark = 0;
    this.incrementalAdd = plannerIncrementalAdd;
    this.incrementalRemove = plannerIncrementalRemove;
    this.newMark = plannerNewMark;
    this.makePlan = plannerMakePlan;
    this.extractPlanFromConstraints = plannerExtractPlan;
    this.addPropagate = plannerAddPropagate;
    this.removePropagateFrom = plannerRemovePropagateFrom;
    this.addConstraintsConsumingTo = plannerAddConsumingTo;
}
function plannerIncrementalAdd(c) {
    var mark = this.newMark();
    var overridden = c.satisfy(mark);
    while (overridden != null)
        overridden = overridden.satisfy(mark);
}
function plannerIncrementalRemove(c) {
    var out = c.output();
    c.markUnsatisfied();
    c.removeFromGraph();
    var unsatisfied = this.removePropagateFrom(out);
    var strength = REQUIRED;
    do {
        for (var i = 0; i < unsatisfied.size(); i++) {
            var u = unsatisfied.at(i);
            if (u.strength == strength)
                this.incrementalAdd(u);
        }
        strength = nextWeaker(strength);
    } while (strength != WEAKEST);
}
function plannerNewMark() {
    this.currentMark++;
    return this.currentMark;
}
function plannerMakePlan(sources) {
    var mark = this.newMark();
    var plan = new Plan();
    var todo = sources;
    while (todo.size() > 0) {
        var c = todo.removeFirst();
        if (c.output().mark != mark && c.inputsKnown(mark)) {
            plan.addConstraint(c);
            c.output().mark = mark;
            this.addConstraintsConsumingTo(c.output(), todo);
        }
    }
    return plan;
}
function plannerExtractPlan(constraints) {
    var sources = new OrderedCollection();
    for (var i = 0; i < constraints.size(); i++) {
        var c = constraints.at(i);
        if (c.isInput() && c.isSatisfied())
            sources.add(c);
    }
    return this.makePlan(sources);
}
function plannerAddPropagate(c, mark) {
    var todo = new OrderedCollection();
    todo.add(c);
    while (todo.size() > 0) {
        var d = todo.removeFirst();
        if (d.output().mark == mark) {
            this.incrementalRemove(c);
            return false;
        }
        d.recalculate();
        this.addConstraintsConsumingTo(d.output(), todo);
    }
    return true;
}
function plannerRemovePropagateFrom(out) {
    out.determinedBy = null;
    out.walkStrength = WEAKEST;
    out.stay = true;
    var unsatisfied = new OrderedCollection();
    var todo = new OrderedCollection();
    todo.add(out);
    while (todo.size() > 0) {
        var v = todo.removeFirst();
        for (var i = 0; i < v.constraints.size(); i++) {
            var c = v.constraints.at(i);
            if (!c.isSatisfied())
                unsatisfied.add(c);
        }
        var determining = v.determinedBy;
        for (var k = 0; k < v.constraints.size(); k++) {
            var next = v.constraints.at(k);
            if (next != determining && next.isSatisfied()) {
                next.recalculate();
                todo.add(next.output());
            }
        }
    }
    return unsatisfied;
}
function plannerAddConsumingTo(v, coll) {
    var determining = v.determinedBy;
    var cc = v.constraints;
    for (var i = 0; i < cc.size(); i++) {
        var c = cc.at(i);
        if (c != determining && c.isSatisfied())
            coll.add(c);
    }
}

function Plan() {
    this.v = new OrderedCollection();
    this.addConstraint = planAddConstraint;
    this.execute = planExecute;
}
function planAddConstraint(c) { this.v.add(c); }
function planExecute() {
    for (var i = 0; i < this.v.size(); i++)
        this.v.at(i).execute();
}

// --- The tests

function chainTest(n) {
    planner = new Planner();
    var prev = null, first = null, last = null;
    for (var i = 0; i <= n; i++) {
        var v = new Variable("v" + i, 0);
        if (prev != null)
            new EqualityConstraint(prev, v, REQUIRED);
        if (i == 0)
            first = v;
        if (i == n)
            last = v;
        prev = v;
    }
    new StayConstraint(last, STRONG_DEFAULT);
    var edit = new EditConstraint(first, PREFERRED);
    var edits = new OrderedCollection();
    edits.add(edit);
    var plan = planner.extractPlanFromConstraints(edits);
    var sum = 0;
    for (var k = 0; k < 100; k++) {
        first.value = k;
        plan.execute();
        sum += last.value;
    }
    return sum;
}
function change(v, newValue) {
    var edit = new EditConstraint(v, PREFERRED);
    var edits = new OrderedCollection();
    edits.add(edit);
    var plan = planner.extractPlanFromConstraints(edits);
    for (var i = 0; i < 10; i++) {
        v.value = newValue;
        plan.execute();
    }
    edit.destroyConstraint();
}
function projectionTest(n) {
    planner = new Planner();
    var scale = new Variable("scale", 10);
    var offset = new Variable("offset", 1000);
    var src = null, dst = null;
    var dests = new OrderedCollection();
    for (var i = 0; i < n; i++) {
        src = new Variable("src" + i, i);
        dst = new Variable("dst" + i, i);
        dests.add(dst);
        new StayConstraint(src, NORMAL);
        new ScaleConstraint(src, scale, offset, dst, REQUIRED);
    }
    var sum = 0;
    change(src, 17);
    sum += dst.value;
    change(dst, 1050);
    sum += src.value;
    change(scale, 5);
    for (var k = 0; k < n - 1; k++)
        sum += dests.at(k).value;
    change(offset, 2000);
    for (var m = 0; m < n - 1; m++)
        sum += dests.at(m).value;
    return sum;
}
function run(times) {
    var total = 0;
    for (var i = 0; i < times; i++)
        total = (total + chainTest(100) + projectionTest(100)) % 1000003;
    return (total | 0) + " " + failures;
}
trace(run(150));
