// Writes the seed corpus of the swf target (corpus/swf) with our own writer:
//   swf_seeds tests/fuzz/corpus/swf
#include "control/swf_writer.h"

#include <cstdio>
#include <fstream>
#include <string>

using namespace swf;

// Set by Save on any write error; main still writes every seed and returns 1 only at the end.
static bool failed = false;

// Writes the bytes to dir/name with no extension added. The stream is checked after the write, so
// a failed open is reported too.
static void Save(const std::string& dir, const std::string& name, const Bytes& b)
{
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    if (!out) {
        std::fprintf(stderr, "swf_seeds: cannot write %s/%s\n", dir.c_str(), name.c_str());
        failed = true;
    }
}
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: swf_seeds FOLDER\n");
        return 2;
    }
    std::string dir = argv[1];
    {
        SwfWriter w(320, 240, 24);
        w.Background({0, 0, 64});
        std::uint16_t box = w.DefineRectangle(10, 10, 50, 40, {255, 0, 0});
        ShapeBuilder s(4);
        Matrix g; g.a = g.d = 0.0625;
        std::uint32_t lin = s.LinearGradient(g, {{0, {0, 0, 0}}, {255, {255, 255, 255}}});
        std::uint32_t line = s.LineStyle(20, {0, 255, 0});
        // One path with a curve in it, closed by the last LineTo back to 0, 0.
        s.Styles(0, lin, line).MoveTo(0, 0).LineTo(400, 0).CurveTo(500, 200, 400, 400).LineTo(0, 0);
        // The radial gradient is made after NewStyles and is used by the second Styles call, so
        // this shape uses styles made both before and after NewStyles.
        s.NewStyles();
        std::uint32_t rad = s.RadialGradient(Matrix{}, {{0, {1, 2, 3}}, {255, {4, 5, 6}}});
        s.Styles(rad, 0, 0).MoveTo(10, 10).LineTo(20, 30);
        std::uint16_t shape = w.DefineShape(s);
        TimelineBuilder inner;
        // The sprite's first frame places box at depth 1 and sets v; its second frame carries
        // label b and removes depth 1 again.
        inner.Place(1, box).Actions(ActionBuilder().Set("v", "1")).ShowFrame().Label("b").Remove(1).ShowFrame();
        std::uint16_t sprite = w.DefineSprite(inner);
        ColorTransform cx; cx.mul[3] = 0.5;
        // The sprite is placed at depth 1 under the name clip, which the actions below reach as
        // /clip and _root.clip.
        w.Place(1, sprite, Matrix{2, 0, 0, 2, 100, 100}, "clip", cx).Place(2, shape).Label("one")
            .Actions(ActionBuilder().FsCommand("Zelph_Run", "Initialize")).ShowFrame();
        ActionBuilder a;
        auto top = a.NewLabel();
        // A loop on variable i: the constant pool holds i and clip, and the If on the next line
        // jumps back to top depending on a test against 5.
        a.ConstantPool({"i", "clip"}).Set("i", "0").Mark(top).PushConstant(0).PushConstant(0).GetVariable().PushInt(1).Op(0x0A).SetVariable();
        a.PushConstant(0).GetVariable().PushInt(5).Op(0x48).If(top);
        // SetTarget("/clip") sends GoToLabel to the sprite's label b, and SetTarget("") goes back
        // to the root before _root.clip is read.
        a.SetTarget("/clip").GoToLabel("b").SetTarget("").Push("_root.clip").GetVariable().Push("_x").PushInt(5).Op(0x4F);
        // Move is given depth 1, where the sprite sits, together with a new matrix.
        w.Move(1, Matrix{1, 0.5, -0.5, 1, 0, 0}).Actions(a).ShowFrame();
        // The pushed string one is the root's first frame label, and GotoFrame2 takes it from the
        // stack.
        w.PlaceObject3(3, box, Matrix{}, "third").Actions(ActionBuilder().Push("one").GotoFrame2(true)).ShowFrame();
        // Finish is called twice on the same writer, with its flag false for movie and true for
        // movie_cws.
        Save(dir, "movie", w.Finish(false));
        Save(dir, "movie_cws", w.Finish(true));
    }
    {
        SwfWriter w(10, 10, 1, 4);
        // JumpBy(-5) jumps backwards, so this seed tests the interpreter's step budget.
        w.Actions(ActionBuilder().Push("a").Push("b").Op(0x21).Trace().JumpBy(-5)).ShowFrame();
        // GotoFrame(0) in the second frame sends the timeline back to its first frame.
        w.Actions(ActionBuilder().GotoFrame(0)).ShowFrame();
        Save(dir, "loops", w.Finish());
    }
    {
        // Bitmaps of each lossless format and a JPEG stream, a font, static text and text fields.
        SwfWriter w(100, 100, 12);
        std::uint16_t mapped = w.DefineBitsLossless(2, 3, 3, 2, {255, 0, 0, 255, 0, 0, 128, 128, 0, 1, 0, 0, 1, 0, 1, 0}, 2);
        std::uint16_t rgb15 = w.DefineBitsLossless(1, 4, 1, 1, {0x7C, 0x00, 0, 0});
        std::uint16_t argb = w.DefineBitsLossless(2, 5, 1, 2, {255, 1, 2, 3, 0, 0, 0, 0});
        w.JpegTables({0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x03, 0x01, 0xFF, 0xD9});
        w.DefineBits({0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x03, 0x02, 0xFF, 0xDA, 0x00, 0x02, 0x33, 0xFF, 0xD9});
        std::uint16_t jpeg3 = w.DefineBitsJpeg3({0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x33, 0xFF, 0xD9}, {1, 2, 3, 4});
        ShapeBuilder s;
        // The four bitmap fills take the two flags in all four combinations, one combination per
        // bitmap.
        s.BitmapFill(mapped, Matrix{20, 0, 0, 20, 0, 0}, true, true);
        s.BitmapFill(rgb15, Matrix{}, false, false);
        s.BitmapFill(argb, Matrix{}, true, false);
        s.BitmapFill(jpeg3, Matrix{}, false, true);
        s.Rectangle(0, 0, 400, 400);
        std::uint16_t shape = w.DefineShape(s);
        ShapeBuilder glyph(1);
        // A closed glyph outline. The second glyph passed below is an empty ShapeBuilder, paired
        // with the character ' '.
        glyph.Styles(0, 1, 0).MoveTo(0, -500).LineTo(500, -500).CurveTo(500, 0, 0, 0).LineTo(0, -500);
        std::uint16_t font = w.DefineFont("Sans", {glyph, ShapeBuilder(1)}, {'A', ' '}, 3);
        WriterTextRecord record;
        record.font = font;
        record.height = 240;
        record.color = Color{10, 20, 30, 200};
        record.x = 5;
        record.y = 200;
        // The first value of each pair is 0 or 1, which stays within the font's two glyphs. The
        // same record is used twice in the text.
        record.glyphs = {{0, 100}, {1, 50}, {0, -20}};
        std::uint16_t text = w.DefineText({0, 1000, 0, 400}, Matrix{1, 0, 0, 1, 3, 4}, {record, record});
        WriterEditText field;
        field.bounds = {0, 1000, 0, 400};
        field.font = font;
        field.align = 2;
        field.html = true;
        // v is also the variable that the frame's action sets on the Place line below.
        field.variable = "v";
        field.text = "<p>a&amp;b<br>c</p>";
        std::uint16_t edit = w.DefineEditText(field);
        w.Place(1, shape).Place(2, text).Place(3, edit).Actions(ActionBuilder().Set("v", "x")).ShowFrame();
        Save(dir, "bitmaps_text", w.Finish());
    }
    {
        // A bare action block with no movie around it, since the swf target also runs its input as
        // actions on its fixed movie's root and on its sprite clip.
        ActionBuilder a;
        a.Push("x").Push(1.5).Op(0x47).Op(0x4C).Op(0x18).Trace().PushNull().PushUndefined().Op(0x49).StoreRegister(1)
            .PushRegister(1).Op(0x44).Push("/clip:v").GetVariable().Push("a").PushInt(1).PushInt(1).Op(0x43)
            .Push("a").Op(0x4E).Push("clip").PushInt(0).Op(0x22).GetUrl2().NextFrame().PrevFrame().Play().Stop();
        Save(dir, "actions", a.Finish());
    }
    // Returns 1 if any Save failed, after every seed has been attempted.
    return failed ? 1 : 0;
}
