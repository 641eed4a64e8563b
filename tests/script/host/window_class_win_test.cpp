// The Window class as scripts see it: objects for handles, the properties and
// methods on a live window, and the functions other host classes use.
#include "tests/script/host/window_test_frame_win.h"

#include "script/host/window_object_win.h"

namespace zelph::test {
namespace {

using WindowClass = WindowTest;

TEST_F(WindowClass, ObjectsStandForWindowHandlesOnly)
{
    const std::string h = Text(frame.Handle());
    EXPECT_EQ(Run("Window(" + h + ").handle;"), h);
    EXPECT_EQ(Run("new Window(" + h + ").handle;"), h);
    EXPECT_EQ(Run("Window(" + h + ").toString();"), "\"[object Window]\"");
    EXPECT_EQ(Run("Window(12345);"), "null");
    EXPECT_EQ(Run("Window(0);"), "null");
    EXPECT_EQ(Run("Window(\"" + h + "\");"), "null") << "a string is no handle";
    EXPECT_EQ(Run("Window(" + h + ".0);"), "null") << "a float is no handle";
    EXPECT_EQ(Run("Window();"), "null");
}

TEST_F(WindowClass, OtherHostClassesMakeAndReadObjects)
{
    HWND child = Child(10, 10, 50, 20);
    Value made = MakeWindowObject(ctx, child);
    ASSERT_EQ(made.tag, kNative);
    HWND back = nullptr;
    EXPECT_TRUE(WindowObjectHandle(made, &back));
    EXPECT_EQ(back, child);
    EXPECT_NE(ProcedureOf(child), reinterpret_cast<WNDPROC>(GetClassLongPtrW(child, GCLP_WNDPROC)))
        << "the first object subclasses its window";

    Value none = MakeWindowObject(ctx, nullptr);
    ASSERT_EQ(none.tag, kNative) << "handle 0 gives an object on which everything does nothing";
    EXPECT_TRUE(WindowObjectHandle(none, &back));
    EXPECT_EQ(back, nullptr);

    EXPECT_FALSE(WindowObjectHandle(Value::Integer(5), &back));
    ASSERT_EQ(Run("Encryption;"), "native");
    EXPECT_FALSE(WindowObjectHandle(ctx->result, &back)) << "a native object of another class";
}

} // namespace
} // namespace zelph::test
