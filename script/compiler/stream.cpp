/*
 * Implements the three ScriptStream kinds. A string source reads straight from caller text. A file
 * source reads through a heap block that Refill loads whenever ReadByte has used it up. A memory
 * sink collects bytes in a vector. Reading and writing share no state: writes do nothing on a
 * source, and a sink has no data to read, so ReadByte on a sink gives 0. Write decodes a
 * descriptor string, one letter per group of variadic arguments, into calls to WriteByte and
 * WriteBytes.
 */
#include "script/compiler/stream.h"

#include "base/ansi_text.h"
#include "script/vm/context.h"
#include "script/vm/error.h"

#include <charconv>
#include <cstdarg>
#include <cstring>
#include <utility>

namespace zelph {
namespace {

// The number of bytes each fread asks for; the buffer is allocated one byte larger than this.
constexpr std::size_t kFileBlock = 4096;
// WriteBytes rounds the sink's capacity up to a multiple of this.
constexpr std::size_t kSinkStep = 64;

} // namespace

// On Windows the 8-bit name goes through AnsiToWide to _wfopen, passing the UTF-16 text as
// wchar_t, which is 16 bits there; elsewhere fopen takes the name as it is. The result is null on
// failure, as from fopen.
std::FILE* OpenFileForReading(const std::string& path)
{
#ifdef _WIN32
    std::u16string wide = AnsiToWide(path);
    return _wfopen(reinterpret_cast<const wchar_t*>(wide.c_str()), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

std::unique_ptr<ScriptStream> ScriptStream::OpenString(std::string_view text, std::string name)
{
    // The text is not copied: data_ points into it and length_ bounds the reads, so a 0 byte
    // inside it is returned like any other byte.
    std::unique_ptr<ScriptStream> s(new ScriptStream(Kind::kStringSource));
    s->name_ = std::move(name);
    s->data_ = reinterpret_cast<const std::uint8_t*>(text.data());
    s->length_ = text.size();
    return s;
}

std::unique_ptr<ScriptStream> ScriptStream::OpenSink()
{
    std::unique_ptr<ScriptStream> s(new ScriptStream(Kind::kMemorySink));
    s->name_ = "string";
    return s;
}

std::unique_ptr<ScriptStream> ScriptStream::OpenFile(Context* ctx, const std::string& path)
{
    std::FILE* f = OpenFileForReading(path);
    if (!f) {
        // The new line is appended to whatever the context's message already holds, so earlier
        // messages are kept.
        std::string text = std::string(Message(ctx)) + "can't open the script file: " + path + "\n";
        SetMessage(ctx, text);
        return nullptr;
    }
    std::unique_ptr<ScriptStream> s(new ScriptStream(Kind::kFileSource));
    s->name_ = path;
    s->file_ = f;
    s->fileBuffer_ = std::make_unique<std::uint8_t[]>(kFileBlock + 1);
    // length_ is still 0, so the first ReadByte goes to Refill.
    s->data_ = s->fileBuffer_.get();
    return s;
}

ScriptStream::~ScriptStream()
{
    Close();
}

int ScriptStream::Refill()
{
    // String sources and sinks have no further data, and a file is not read again after a short
    // read, so every later read gives 0.
    if (kind_ != Kind::kFileSource || !file_ || ended_)
        return 0;
    std::size_t n = std::fread(fileBuffer_.get(), 1, kFileBlock, file_);
    // A full block of 4096 bytes leaves ended_ false even at the file's end; the next call then
    // reads 0 bytes and returns 0.
    if (n < kFileBlock)
        ended_ = true;  // the end of the file reads as 0 from here on
    length_ = n;
    position_ = 0;
    if (n == 0)
        return 0;
    // Returns the block's first byte and leaves position_ at 1, so ReadByte continues from the
    // second byte.
    return data_[position_++];
}

bool ScriptStream::Rewind()
{
    if (kind_ == Kind::kMemorySink)
        return false;
    pushedBack_.clear();
    // A string source keeps its length and reads again from its first byte.
    position_ = 0;
    if (kind_ == Kind::kFileSource && file_) {
        std::rewind(file_);
        // Emptying the buffer makes the next ReadByte call Refill, which reads the first block
        // again.
        length_ = 0;
        ended_ = false;
    }
    return true;
}

void ScriptStream::Close()
{
    // Only an open file is closed. Bytes already in the buffer stay readable, but Refill then
    // finds no file and returns 0.
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
        pushedBack_ = {};
    }
}

void ScriptStream::WriteBytes(const void* data, std::size_t n)
{
    if (kind_ != Kind::kMemorySink || n == 0)
        return;
    std::size_t needed = sink_.size() + n;
    if (needed > sink_.capacity())
        sink_.reserve((needed / kSinkStep + 1) * kSinkStep);
    const auto* p = static_cast<const std::uint8_t*>(data);
    sink_.insert(sink_.end(), p, p + n);
}

void ScriptStream::WriteByte(std::uint8_t b)
{
    if (kind_ != Kind::kMemorySink)
        return;
    if (sink_.size() == sink_.capacity())
        sink_.reserve(sink_.size() + 128);
    sink_.push_back(b);
}

void ScriptStream::Write(const char* descriptor, ...)
{
    va_list args;
    va_start(args, descriptor);
    auto bigEndian = [this](std::uint32_t v, int bytes) {
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
            WriteByte(static_cast<std::uint8_t>(v >> shift));
    };
    for (const char* d = descriptor; *d; ++d) {
        // OR-ing with 0x20 folds ASCII capitals to lower case, so 'L' and 'l' match. Letters
        // without a case here write nothing and take no argument.
        switch (*d | 0x20) {
        case 'a': {
            char text[16];
            // Sixteen characters hold any 32-bit int; the longest, -2147483648, needs eleven.
            auto r = std::to_chars(text, text + sizeof text, va_arg(args, int));
            WriteBytes(text, static_cast<std::size_t>(r.ptr - text));
            break;
        }
        case 'b': {
            int n = va_arg(args, int);
            const void* p = va_arg(args, const void*);
            WriteBytes(p, static_cast<std::size_t>(n));
            break;
        }
        case 'c':
            WriteByte(static_cast<std::uint8_t>(va_arg(args, int)));
            break;
        case 'd': {
            double v = va_arg(args, double);
            std::uint8_t bytes[8];
            std::uint64_t bits;
            // The double's bits are written lowest byte first, whatever the host's byte order:
            // 1.0, whose bits are 0x3FF0000000000000, gives 00 00 00 00 00 00 F0 3F.
            std::memcpy(&bits, &v, 8);
            for (int i = 0; i < 8; ++i)
                bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
            WriteBytes(bytes, 8);
            break;
        }
        case 'f': {
            char text[400];
            // Fixed notation with six decimals, like printf's %f: 2.5 gives 2.500000. The
            // 400-character buffer holds the largest double, whose 309 integer digits plus sign,
            // point and six decimals come to 317 characters.
            auto r = std::to_chars(text, text + sizeof text, va_arg(args, double), std::chars_format::fixed, 6);
            WriteBytes(text, static_cast<std::size_t>(r.ptr - text));
            break;
        }
        case 'i':
            // Only the low 16 bits are written, high byte first: 0x1234 gives 12 34.
            bigEndian(static_cast<std::uint32_t>(va_arg(args, int)), 2);
            break;
        case 'l':
            bigEndian(static_cast<std::uint32_t>(va_arg(args, int)), 4);
            break;
        case 's': {
            const char* s = va_arg(args, const char*);
            WriteBytes(s, std::strlen(s));
            break;
        }
        case 'x': {
            int n = va_arg(args, int);
            const void* p = va_arg(args, const void*);
            bigEndian(static_cast<std::uint32_t>(n), 4);
            // A 4-byte big-endian length comes before the bytes: n = 3 gives 00 00 00 03 followed
            // by the three bytes.
            WriteBytes(p, static_cast<std::size_t>(n));
            break;
        }
        default:
            break;
        }
    }
    va_end(args);
}

} // namespace zelph
