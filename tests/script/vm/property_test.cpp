/*
 * Checks how properties are read and written on native objects, primitive values and plain
 * objects. Get wraps GetProperty and returns the atom value 999 when nothing is found, so the
 * tests detect a miss by a kAtom tag. A read goes first to the native class's property callback,
 * then to the instance's property object, then to the class prototype. SetExistingProperty only
 * writes a name that already resolves somewhere.
 */
#include "tests/script/vm/vm_test_util.h"

#include "script/vm/array.h"
#include "script/vm/native_class.h"
#include "script/vm/object.h"
#include "script/vm/property.h"

namespace zelph::test {
namespace {

class Properties : public VmTest {
protected:
    Atom A(const char* name) { return InternAtom(ctx, name); }
    Value Get(const Value& v, Atom a)
    {
        Value out;
        return GetProperty(ctx, v, a, &out) ? out : Value::AtomValue(999);  // 999: not found
    }
};

TEST_F(Properties, NativeObjects)
{
    NativeClass* cls = NewNativeClass(ctx);
    int data = 0;
    Value instance = Global("instance") = DefineNativeValue(ctx, cls, &data);
    Value classValue = Global("Cls") = DefineNativeValue(ctx, cls, nullptr);
    Atom color = A("color");
    EXPECT_EQ(Get(instance, color).tag, kAtom) << "no property operation: nothing is found";

    // The callback answers 1 for a name it handles and 0 to let lookup continue; it fills *value
    // only on kGet. So writing "size" also returns true even though nothing is stored.
    cls->property = [](Context* c, NativeClass*, void*, Atom name, PropertyAccess access, Value* value) -> int {
        if (std::string(AtomName(c, name)) != "size")
            return 0;
        if (access == PropertyAccess::kGet)
            *value = Value::Integer(10);
        return 1;
    };
    EXPECT_EQ(Get(instance, A("size")).i, 10);
    // Other names: the instance's property object, then the class prototype.
    ObjectSetOwn(ctx, cls->prototype, color, Value::Integer(3));
    EXPECT_EQ(Get(instance, color).i, 3);
    EXPECT_EQ(Get(classValue, color).i, 3);
    // __proto__ resolves differently by value: on the instance it is its own property object, and
    // on the class value it is the class prototype.
    EXPECT_EQ(Get(instance, kAtomProto).o, instance.n->props);
    EXPECT_EQ(Get(classValue, kAtomProto).o, cls->prototype);

    // Writes land only where the name exists.
    EXPECT_FALSE(SetExistingProperty(ctx, instance, A("fresh"), Value::Integer(1)));
    EXPECT_TRUE(SetExistingProperty(ctx, instance, color, Value::Integer(4)));
    EXPECT_EQ(Get(instance, color).i, 4);
    EXPECT_EQ(Get(classValue, color).i, 3) << "written on the instance's own property object";
    EXPECT_TRUE(SetExistingProperty(ctx, instance, A("size"), Value::Integer(5)));
    ObjectRecord* other = NewObject(ctx);
    // Assigning an object to __proto__ replaces the instance's property object; a non-object value
    // is refused.
    EXPECT_TRUE(SetExistingProperty(ctx, instance, kAtomProto, Value::Object(other)));
    EXPECT_EQ(instance.n->props, other);
    EXPECT_FALSE(SetExistingProperty(ctx, instance, kAtomProto, Value::Integer(1)));
}

TEST_F(Properties, PrimitivesThroughTheirTypeClass)
{
    Value s = Global("s") = Str(u"text");
    Atom extra = A("extra");
    NativeClass* stringClass = ctx->typeClasses[kString];
    ObjectSetOwn(ctx, stringClass->prototype, extra, Value::Integer(1));
    EXPECT_EQ(Get(s, extra).i, 1) << "found on the String prototype";
    // A plain read leaves props null, while the __proto__ read below creates the property object
    // on demand.
    EXPECT_EQ(s.s->props, nullptr) << "reading makes no property object";

    // __proto__ of a string makes its property object, whose __proto__ is the
    // class prototype.
    Value proto = Get(s, kAtomProto);
    ASSERT_EQ(proto.tag, kObject);
    EXPECT_EQ(s.s->props, proto.o);
    ObjectSetOwn(ctx, proto.o, extra, Value::Integer(2));
    EXPECT_EQ(Get(s, extra).i, 2) << "own property object first";
    EXPECT_TRUE(SetExistingProperty(ctx, s, extra, Value::Integer(3)));
    EXPECT_EQ(Get(s, extra).i, 3);

    EXPECT_EQ(Get(Value::Boolean(true), kAtomProto).tag, kAtom) << "a boolean has no property object";
    EXPECT_EQ(Get(Value::Null(), extra).tag, kAtom) << "no type class";
    // A function's property object links through __proto__ to the prototype of the Function type
    // class.
    Value f = Global("f") = NewFunction(ctx, nullptr);
    ASSERT_EQ(Get(f, kAtomProto).tag, kObject);
    Value fp;
    ASSERT_TRUE(ObjectGet(ctx, f.c->props, kAtomProto, &fp));
    EXPECT_EQ(fp.o, ctx->typeClasses[kFunction]->prototype);
}

TEST_F(Properties, PlainObjectsWriteOwnEvenWhenInherited)
{
    Value proto = Global("p") = Value::Object(NewObject(ctx));
    Value o = Global("o") = Value::Object(NewObject(ctx));
    Atom x = A("x");
    ObjectSetOwn(ctx, proto.o, x, Value::Integer(1));
    ObjectSetOwn(ctx, o.o, kAtomProto, proto);
    // The write lands on o's own object even though x was only inherited, and the prototype keeps
    // 1; a name found nowhere returns false.
    EXPECT_TRUE(SetExistingProperty(ctx, o, x, Value::Integer(2)));
    EXPECT_EQ(ObjectFindOwn(o.o, x)->value.i, 2);
    EXPECT_EQ(ObjectFindOwn(proto.o, x)->value.i, 1);
    EXPECT_FALSE(SetExistingProperty(ctx, o, A("y"), Value::Integer(2)));
}

TEST_F(Properties, NewPropertyObjectTakesTheTypeClassPrototype)
{
    ObjectRecord* o = NewPropertyObject(ctx, kArray);
    Value p;
    ASSERT_TRUE(ObjectGet(ctx, o, kAtomProto, &p));
    EXPECT_EQ(p.o, ctx->typeClasses[kArray]->prototype);
    // kAtom has no type class, so the new property object's __proto__ is null.
    ObjectRecord* none = NewPropertyObject(ctx, kAtom);
    ASSERT_TRUE(ObjectGet(ctx, none, kAtomProto, &p));
    EXPECT_EQ(p.tag, kNull);
}

} // namespace
} // namespace zelph::test
