// Windows metafiles spelled out record by record, for the tests and benchmarks of the player.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace testing_support {

class WmfWriter {
  public:
    WmfWriter& Words(std::initializer_list<int> words) {
        for (int w : words)
            Word(w);
        return *this;
    }
    WmfWriter& Word(int w) {
        bytes_.push_back(static_cast<uint8_t>(w & 0xFF));
        bytes_.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
        return *this;
    }
    // One record: its size in words, the function, the parameters.
    WmfWriter& Record(int function, std::initializer_list<int> params) {
        return Record(function, std::vector<int>(params));
    }
    WmfWriter& Record(int function, const std::vector<int>& params) {
        const int words = 3 + static_cast<int>(params.size());
        Words({words & 0xFFFF, words >> 16, function});
        for (int p : params)
            Word(p);
        return *this;
    }
    // A record whose parameters are the words given followed by raw bytes (text, a bitmap),
    // padded to a whole word.
    WmfWriter& Record(int function, const std::vector<int>& params,
                      const std::vector<uint8_t>& tail) {
        const int words =
            3 + static_cast<int>(params.size()) + static_cast<int>(tail.size() + 1) / 2;
        Words({words & 0xFFFF, words >> 16, function});
        for (int p : params)
            Word(p);
        bytes_.insert(bytes_.end(), tail.begin(), tail.end());
        if (tail.size() % 2) bytes_.push_back(0);
        return *this;
    }
    WmfWriter& Placeable(int left, int top, int right, int bottom, int inch) {
        return Words({0xCDD7, 0x9AC6, 0, left, top, right, bottom, inch, 0, 0, 0});
    }
    WmfWriter& Header() { return Words({1, 9, 0x300, 0, 0, 2, 0, 0, 0}); }
    WmfWriter& End() { return Record(0, {}); }
    // A file that asks much: a square window extent, then one record over and over.
    static WmfWriter Repeated(int extent, int function, std::initializer_list<int> params,
                              int count) {
        WmfWriter w;
        w.Header().Record(0x020C, {extent, extent});
        const std::vector<int> same(params);
        for (int i = 0; i < count; ++i)
            w.Record(function, same);
        return w.End();
    }

    std::vector<uint8_t> bytes_;
};

} // namespace testing_support
