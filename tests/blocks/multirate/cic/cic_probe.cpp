// Command-line probe of the CIC lengths and kernels for the Python oracle tests: reads one
// request on standard input and prints the lengths or the filtered steps.
#include "cic_kernels.h"
#include "section_lengths.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace {

using i128 = __int128;

i128 parseInt(const std::string& t) {
    i128 v = 0;
    size_t i = 0;
    const bool neg = !t.empty() && t[0] == '-';
    if (neg) i = 1;
    for (; i < t.size(); ++i) v = v * 10 + (t[i] - '0');
    return neg ? -v : v;
}

std::string toText(i128 v) {
    if (v == 0) return "0";
    const bool neg = v < 0;
    unsigned __int128 u = neg ? static_cast<unsigned __int128>(-(v + 1)) + 1 : static_cast<unsigned __int128>(v);
    std::string s;
    while (u != 0) { s.push_back(static_cast<char>('0' + static_cast<int>(u % 10))); u /= 10; }
    if (neg) s.push_back('-');
    std::reverse(s.begin(), s.end());
    return s;
}

int readInt(std::istream& in) { std::string t; in >> t; return static_cast<int>(parseInt(t)); }

std::vector<int> readList(std::istream& in) {
    std::vector<int> v(static_cast<size_t>(readInt(in)));
    for (int& x : v) x = readInt(in);
    return v;
}

template <class Int>
void run(const cic::CicSettings& s, const cic::SectionLengths& l, int Win, int Fin, std::istream& in) {
    cic::CicShape shape;
    shape.decimator = cic::isDecimator(s.filterType);
    shape.R = s.R; shape.M = s.M; shape.N = s.N;
    shape.C = readInt(in);
    shape.frameCount = readInt(in);
    const int steps = readInt(in);
    const bool multirate = readInt(in) != 0;
    shape.lanes = readInt(in);
    shape.input = {Win, Fin};
    shape.output = {l.Wout, l.Fout};
    for (size_t i = 0; i < l.W.size(); ++i) shape.sections.push_back({l.W[i], l.F[i]});
    const int N = s.N, C = shape.C, L = shape.lanes;
    std::vector<Int> integ(static_cast<size_t>(C) * N * L, 0), delays(static_cast<size_t>(C) * N * s.M * L, 0);
    std::vector<int32_t> slot(static_cast<size_t>(C), 0);
    cic::CicKernel<Int> kernel(shape, integ.data(), delays.data(), slot.data());
    size_t inCount, outCount;
    if (multirate) {
        inCount = outCount = static_cast<size_t>(C) * L;
    } else if (shape.decimator) {
        inCount = static_cast<size_t>(C) * shape.frameCount * s.R * L;
        outCount = static_cast<size_t>(C) * shape.frameCount * L;
    } else {
        inCount = static_cast<size_t>(C) * shape.frameCount * L;
        outCount = inCount * s.R;
    }
    std::vector<Int> x(inCount), y(outCount, 0);
    for (int t = 0; t < steps; ++t) {
        const bool hit = t % s.R == 0;
        // A multirate interpolator reads a new input only when it is due.
        const bool readInput = !multirate || shape.decimator || hit;
        if (readInput) {
            for (Int& v : x) { std::string tok; in >> tok; v = static_cast<Int>(parseInt(tok)); }
        }
        if (multirate) kernel.sample(x.data(), y.data(), hit);
        else kernel.frame(x.data(), y.data());
        for (size_t i = 0; i < y.size(); ++i) std::cout << (i ? " " : "") << toText(y[i]);
        std::cout << "\n";
    }
}

} // namespace

int main() {
    std::string cmd;
    std::cin >> cmd;
    cic::CicSettings s;
    s.filterType = readInt(std::cin);
    s.R = readInt(std::cin); s.M = readInt(std::cin); s.N = readInt(std::cin);
    s.mode = readInt(std::cin);
    s.fromFilterObject = readInt(std::cin) != 0;
    const int Win = readInt(std::cin), Fin = readInt(std::cin);
    s.sectionWordLengths = readList(std::cin);
    s.sectionFractionLengths = readList(std::cin);
    s.outputWordLength = readInt(std::cin);
    s.outputFractionLength = readInt(std::cin);
    cic::SectionLengths l;
    try {
        l = cic::computeSectionLengths(s, Win, Fin);
    } catch (const std::exception& e) {
        std::cout << "error " << e.what() << "\n";
        return 0;
    }
    if (cmd == "lengths") {
        for (int w : l.W) std::cout << w << " ";
        std::cout << "\n";
        for (int f : l.F) std::cout << f << " ";
        std::cout << "\n" << l.Wout << " " << l.Fout << "\n";
        return 0;
    }
    const int widest = std::max({cic::largestSectionWordLength(l), l.Wout, Win});
    if (widest <= 64) run<int64_t>(s, l, Win, Fin, std::cin);
    else run<i128>(s, l, Win, Fin, std::cin);
    return 0;
}
