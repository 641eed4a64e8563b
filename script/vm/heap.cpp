/*
 * Serves the collected heap out of malloc'd chunks cut into blocks, each with an 8-byte header
 * just below its payload. The header holds the payload size shifted left by three, above the mark,
 * finalizer and late bits. HeapAlloc takes a first-fit block from the size-class free lists, adds
 * a chunk when none fits, and returns any surplus as a new free block. A collection sets marks
 * with Mark, then Sweep empties the lists, runs the finalizers of unmarked blocks and rebuilds the
 * lists by merging each run of adjacent unmarked blocks into one free block. The Vm functions wrap
 * malloc, calloc and realloc and raise out of memory only when given a context.
 */
#include "script/vm/heap.h"

#include "script/vm/context.h"
#include "script/vm/error.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace zelph {
namespace {

constexpr std::uint64_t kMarkBit = 1;
constexpr std::uint64_t kFinalBit = 2;
constexpr std::uint64_t kLateBit = 4;
constexpr int kFlagBits = 3;

std::uint64_t& Header(const void* payload)
{
    // const is cast away so that BlockSize and IsMarked, which take const pointers, can share the
    // same accessor that Mark writes through.
    return *reinterpret_cast<std::uint64_t*>(const_cast<char*>(static_cast<const char*>(payload)) - kBlockHeaderSize);
}

std::size_t SizeOfHeader(std::uint64_t header)
{
    return static_cast<std::size_t>(header >> kFlagBits);
}

void*& FreeLink(void* payload)
{
    return *static_cast<void**>(payload);
}

[[noreturn]] void OutOfMemory(Context* ctx)
{
    RaiseError(ctx, "Out of memory");
}

// The payload size a request is served with: a power of two, at least 8.
std::size_t RoundRequest(Context* ctx, std::size_t n)
{
    if (n > kMaxBlockSize / 2)
        OutOfMemory(ctx);
    return std::max(kMinBlockSize, std::bit_ceil(n));
}

void PushFree(HeapState& heap, void* payload, std::size_t size)
{
    // The header is written with no flags, so a freed or merged block loses any mark, finalizer or
    // late bit it had.
    Header(payload) = static_cast<std::uint64_t>(size) << kFlagBits;
    int c = SizeClass(size);
    FreeLink(payload) = heap.freeLists[c];
    heap.freeLists[c] = payload;
    heap.freeBytes += size;
}

// A first-fit block of at least size bytes, unlinked from its list, or null.
void* TakeFree(HeapState& heap, std::size_t size)
{
    // Starts at the request's own class, whose blocks can still be too small, then moves up. A
    // request of 24 is in class 2 and skips a free 16 there.
    for (int c = SizeClass(size); c < kSizeClasses; ++c) {
        void** link = &heap.freeLists[c];
        // link points at the pointer that refers to p, so unlinking needs no separate previous
        // pointer.
        for (void* p = *link; p; link = &FreeLink(p), p = *link) {
            if (SizeOfHeader(Header(p)) >= size) {
                *link = FreeLink(p);
                heap.freeBytes -= SizeOfHeader(Header(p));
                return p;
            }
        }
    }
    return nullptr;
}

void AddChunk(Context* ctx, std::size_t request)
{
    std::size_t size = ChunkSizeFor(request);
    auto* chunk = static_cast<Chunk*>(std::malloc(size));
    if (!chunk)
        OutOfMemory(ctx);
    HeapState& heap = ctx->heap;
    chunk->next = heap.chunks;
    chunk->usable = size - kChunkHeaderSize;
    heap.chunks = chunk;
    heap.totalBytes += size;
    // The new chunk starts as one free block covering all its usable bytes, so a chunk of S bytes
    // yields a payload of S - 24.
    char* first = reinterpret_cast<char*>(chunk) + kChunkHeaderSize + kBlockHeaderSize;
    PushFree(heap, first, chunk->usable - kBlockHeaderSize);
}

// Calls fn(payload, header) for every block of every chunk, in address order
// within each chunk.
template <typename Fn>
void ForEachBlock(HeapState& heap, Fn&& fn)
{
    for (Chunk* chunk = heap.chunks; chunk; chunk = chunk->next) {
        char* end = reinterpret_cast<char*>(chunk) + kChunkHeaderSize + chunk->usable;
        char* p = reinterpret_cast<char*>(chunk) + kChunkHeaderSize + kBlockHeaderSize;
        // Blocks tile the chunk exactly, so the walk depends on every header's size being right.
        while (p < end) {
            std::size_t size = SizeOfHeader(Header(p));
            fn(p, Header(p), end);
            p += size + kBlockHeaderSize;
        }
    }
}

// Runs the finalizers of the unmarked blocks of one kind (late or not). Only
// the blocks that have one are visited, not the whole heap.
void RunFinalizers(HeapState& heap, bool late)
{
    // By index: a finalizer may free blocks, which clears their entries.
    for (std::size_t i = 0; i < heap.finalizable.size(); ++i) {
        char* p = static_cast<char*>(heap.finalizable[i]);
        if (!p)
            continue;
        std::uint64_t& header = Header(p);
        // The bits are cleared before the call, so CompactFinalizable drops the entry and the
        // block is not finalized again.
        if ((header & (kMarkBit | kFinalBit)) == kFinalBit && bool(header & kLateBit) == late) {
            header &= ~(kFinalBit | kLateBit);
            // HeapAllocFinal zeroed this word, so a block whose owner stored no finalizer is
            // skipped.
            Finalizer fn = *reinterpret_cast<Finalizer*>(p);
            if (fn)
                fn(p);
        }
    }
}

// Drops the entries of blocks whose finalizer has run or that were freed.
void CompactFinalizable(HeapState& heap)
{
    std::erase_if(heap.finalizable, [](void* p) { return !p || !(Header(p) & kFinalBit); });
}

} // namespace

int SizeClass(std::size_t size)
{
    // Sizes from 8 up map to floor(log2 size) - 2: 8 goes to class 1, and 24 goes to class 2 with
    // 16 to 31. The last class takes all larger sizes.
    if (size < 8)
        return 0;
    return std::min(static_cast<int>(std::bit_width(size)) - 1 - 2, kSizeClasses - 1);
}

std::size_t ChunkSizeFor(std::size_t n)
{
    std::size_t needed = n + kChunkHeaderSize + kBlockHeaderSize;
    // Room for the chunk header, one block header and the payload. A large request gets a chunk of
    // exactly that size.
    return needed > kChunkSize ? needed : kChunkSize;
}

void* HeapAlloc(Context* ctx, std::size_t n)
{
    std::size_t a = RoundRequest(ctx, n);
    HeapState& heap = ctx->heap;
    void* p = TakeFree(heap, a);
    if (!p) {
        AddChunk(ctx, a);
        // This TakeFree cannot fail, because the new chunk's single free block holds at least a
        // bytes.
        p = TakeFree(heap, a);
    }
    std::size_t size = SizeOfHeader(Header(p));
    // A split needs room for a header and a non-empty tail. A 64-byte block serving 16 pushes back
    // a 40-byte tail, but a 24-byte block stays whole.
    if (size > a + kBlockHeaderSize) {
        PushFree(heap, static_cast<char*>(p) + a + kBlockHeaderSize, size - a - kBlockHeaderSize);
        size = a;
    }
    Header(p) = static_cast<std::uint64_t>(size) << kFlagBits;
    // The caller may get more than a when no split was made, and the full size is counted.
    heap.allocatedSinceCollect += size;
    return p;
}

void* HeapAllocFinal(Context* ctx, std::size_t n)
{
    // Keeps room for the finalizer word even for smaller requests, which the memset below then
    // zeroes.
    n = std::max(n, sizeof(Finalizer));
    void* p = HeapAlloc(ctx, n);
    std::memset(p, 0, n);
    ctx->heap.finalizable.push_back(p);  // before the bit: a failed push leaves none
    Header(p) |= kFinalBit;
    return p;
}

void SetLateFinalizer(void* block)
{
    Header(block) |= kLateBit;
}

void HeapFree(Context* ctx, void* block)
{
    if (!block)
        return;
    if (Header(block) & kFinalBit) {  // rare: its finalizer will never run
        Header(block) &= ~(kFinalBit | kLateBit);
        auto& list = ctx->heap.finalizable;
        // The entry is nulled rather than erased because RunFinalizers walks the list by index
        // while finalizers may free blocks.
        std::replace(list.begin(), list.end(), block, static_cast<void*>(nullptr));
    }
    PushFree(ctx->heap, block, BlockSize(block));
}

void* HeapRealloc(Context* ctx, void* block, std::size_t n)
{
    if (!block)
        return HeapAlloc(ctx, n);
    std::size_t old = BlockSize(block);
    // A block that is already large enough is returned unchanged, and shrinking never splits it.
    if (old >= n)
        return block;
    void* p = HeapAlloc(ctx, n);
    std::memcpy(p, block, old);
    HeapFree(ctx, block);
    return p;
}

std::size_t BlockSize(const void* block)
{
    return SizeOfHeader(Header(block));
}

bool Mark(void* block)
{
    if (!block)
        return false;
    std::uint64_t& h = Header(block);
    if (h & kMarkBit)
        return false;
    h |= kMarkBit;
    return true;
}

bool IsMarked(const void* block)
{
    return Header(block) & kMarkBit;
}

std::size_t Sweep(Context* ctx)
{
    HeapState& heap = ctx->heap;
    // The old lists are dropped because free blocks are unmarked, so the walk below pushes every
    // free byte again.
    std::fill(std::begin(heap.freeLists), std::end(heap.freeLists), nullptr);
    heap.freeBytes = 0;
    heap.allocatedSinceCollect = 0;

    // Finalizers first, while every block is still intact: instances before the
    // class descriptors their finalize operations read.
    RunFinalizers(heap, false);
    RunFinalizers(heap, true);
    CompactFinalizable(heap);

    std::size_t live = 0;
    char* run = nullptr;  // start of the current run of unmarked blocks
    // Adjacent unmarked blocks, whether already free or newly dead, merge into one. Dead payloads
    // of 16 and 32 become one of 16 + 8 + 32 = 56, absorbing the second header.
    ForEachBlock(heap, [&](char* p, std::uint64_t& header, char* chunkEnd) {
        std::size_t size = SizeOfHeader(header);
        if (header & kMarkBit) {
            header &= ~kMarkBit;
            live += size;
            run = nullptr;
            return;
        }
        if (!run)
            run = p;
        // Close the run at the chunk's end or before a live block.
        char* next = p + size + kBlockHeaderSize;
        // The run must close here before a live block, because that block's own visit only resets
        // run and would lose the pending range.
        if (next >= chunkEnd || (Header(next) & kMarkBit)) {
            PushFree(heap, run, static_cast<std::size_t>(p + size - run));
            run = nullptr;
        }
    });
    return live;
}

void ReleaseHeap(Context* ctx)
{
    HeapState& heap = ctx->heap;
    // Each chunk was a single malloc, so one free releases all its blocks without running any
    // finalizers.
    for (Chunk* chunk = heap.chunks; chunk;) {
        Chunk* next = chunk->next;
        std::free(chunk);
        chunk = next;
    }
    // Resetting to defaults also restores threshold and the collection count.
    heap = HeapState();
}

void* VmAlloc(Context* ctx, std::size_t n)
{
    // Zero-byte requests become one byte, so null always means failure here.
    void* p = std::malloc(n ? n : 1);
    if (!p && ctx)
        OutOfMemory(ctx);
    return p;
}

void* VmAllocZeroed(Context* ctx, std::size_t count, std::size_t size)
{
    void* p = std::calloc(count ? count : 1, size ? size : 1);
    if (!p && ctx)
        OutOfMemory(ctx);
    return p;
}

void* VmRealloc(Context* ctx, void* block, std::size_t n)
{
    // With n of zero, one byte is kept rather than relying on realloc's zero-size behaviour.
    void* p = std::realloc(block, n ? n : 1);
    if (!p && ctx)
        OutOfMemory(ctx);
    return p;
}

void VmFree(void* block)
{
    std::free(block);
}

char* VmDupText(Context* ctx, const char* text)
{
    std::size_t n = std::strlen(text) + 1;
    auto* p = static_cast<char*>(VmAlloc(ctx, n));
    // Without a context a failed allocation returns null, and that null is passed through.
    if (p)
        std::memcpy(p, text, n);
    return p;
}

char16_t* VmDupWideText(Context* ctx, const char16_t* text)
{
    std::size_t n = 0;
    // Counts code units up to the zero terminator, which is copied as well.
    while (text[n])
        ++n;
    auto* p = static_cast<char16_t*>(VmAlloc(ctx, (n + 1) * sizeof(char16_t)));
    if (p)
        std::memcpy(p, text, (n + 1) * sizeof(char16_t));
    return p;
}

} // namespace zelph
