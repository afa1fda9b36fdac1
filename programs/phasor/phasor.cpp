// phasor: calls every routine of the complex module in four sections and
// writes what they return on standard output, pausing between sections when
// that is the console.
#include <algorithm>
#include <cmath>
#include <string>

#include <textmodes/modules/complex/complex.h>
#include <textmodes/platform/files/textfile.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/text/numtext.h>

namespace {

// The full-precision pi, where the program works out angles of its own:
// written out to more digits than any long double holds, so that every
// standard library and every long double format gives the nearest value.
constexpr Extended kPi = 3.14159265358979323846264338327950288419716939937510L;
constexpr Extended kTwoPi = 2 * kPi;

constexpr int kCentreWidth = 75;

pf::TextFile Out;

void line(std::string_view text = {}) { pf::WriteLn(Out, text); }
template <std::size_t N>
void line(const PString<N>& text) { line(text.view()); }

void heading(std::string_view title) {
    line();
    line(pf::center(title, kCentreWidth));
    line();
}

void pause() {
    if (!pf::isConsole(1)) return;
    pf::Write(Out, "Any key to continue...");
    pf::conWaitKey();
    line();
}

ComplexPtr newComplex() {
    auto z = static_cast<ComplexPtr>(pf::heapAlloc(sizeof(Complex)));
    if (z == nullptr) pf::runError(203);
    *z = {0, 0};
    return z;
}

ShortString R2(const Complex* z) { return cxRect2Str(z, 0, 2); }
ShortString R4(const Complex* z) { return cxRect2Str(z, 0, 4); }

// The work line for laying results out in columns: 255 blanks to insert into.
ShortString blankLine() { return ShortString(std::string(255, ' ')); }

// Inserts text before column pos (counted from 1; past the end it appends),
// keeping the first 255 characters.
void insertAt(ShortString& work, std::string_view text, int pos) {
    std::size_t at = pos < 1 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(pos - 1), work.size());
    ShortString result(work.view().substr(0, at));
    result += text;
    result += work.view().substr(at);
    work = result;
}

void sectionBasics(ComplexPtr A, ComplexPtr B, ComplexPtr C, ComplexPtr D) {
    heading("BASIC FUNCTION TEST");
    line(ShortString("The complex conjugate of ") + R2(A) + " is " + R2(cxConj(A)));
    line(ShortString("The absolute value of ") + R2(A) + " is " + pf::realFixStr(cxAbs(A), 0, 4));
    line(pf::center("or, living life the hard way (see source code), is", kCentreWidth));
    // |A| as the square root of A times its conjugate, in polar form.
    line(pf::center(cxPolar2Str(cxPow(cxRect2PolarF(cxMul(A, cxConj(A))), 0.5), 0, 4).view(), kCentreWidth));
    line();
    *B = {7.5, 6.25};
    line(R2(A) + " + " + R2(B) + " = " + R4(cxAdd(A, B)));
    line(R2(A) + " - " + R2(B) + " = " + R4(cxSub(A, B)));
    line(R2(A) + " * " + R2(B) + " = " + R4(cxMul(A, B)));
    line(R2(A) + " / " + R2(B) + " = " + R4(cxDiv(A, B)));
    *C = {5, 2};
    *D = {3, -4};
    line(R2(C) + " / " + R2(D) + " = " + R4(cxDiv(C, D)));
    pause();
}

void sectionNested(ComplexPtr A, ComplexPtr B, ComplexPtr C, ComplexPtr D) {
    heading("NESTED CALLS AND INVERSE FUNCTIONS TEST");
    line(R2(A) + " + " + R2(B) + " + " + R2(C) + " + " + R2(D) + " = ");
    line(ShortString("          ") + R2(cxAdd(A, cxAdd(B, cxAdd(C, D)))));
    line(R2(A) + " / " + R2(B) + " * " + R2(B) + " = " + R2(cxMul(cxDiv(A, B), B)));
    line(R2(A) + " + " + R2(B) + " - " + R2(B) + " = " + R2(cxAdd(cxSub(A, B), B)));
    pause();
}

// C ends up referring to a ring record of the module.
void sectionCoordinates(ComplexPtr A, ComplexPtr B, ComplexPtr& C) {
    heading("COORDINATE SYSTEM TRANSFORMATION TEST");
    const Extended s = std::sqrt(3.0L) * 0.5L;
    for (Complex z : {Complex{s, 0.5L}, Complex{-s, 0.5L}, Complex{-s, -0.5L}, Complex{s, -0.5L}}) {
        *A = z;
        cxRect2Polar(A, B);
        line(R2(A) + " is " + cxPolarDeg2Str(B, 0, 2));
    }
    line();
    // There and back again every 10 degrees, four results to a line.
    A->Re = 1;
    ShortString work = blankLine();
    int pos = 1;
    for (std::int16_t I = 0; I <= 36; ++I) {
        A->Im = Extended(I * 10) * kPi / 180;
        C = cxRect2PolarF(cxPolar2RectF(A));
        insertAt(work, cxPolarDeg2Str(C, 0, 2).view(), pos);
        if (I % 4 == 0) {
            line(pf::trimTrail(work.view()));
            work = blankLine();
            pos = 1;
        } else {
            pos = (I % 4) * 20;
        }
    }
    pause();
}

// The roots A^X for the angle of A and the same angle plus 2 pi, 4 pi and 6 pi:
// the three cube roots and then the first one again.
void powerBlock(ComplexPtr A, ComplexPtr B, Extended X) {
    line(cxPolarDeg2Str(A, 0, 4) + " ^ " + pf::realStr(X));
    line(cxPolar2Str(A, 0, 4) + " ^ " + pf::realStr(X));
    for (std::int16_t I = 0; I <= 3; ++I) {
        *B = *cxPow(A, X);
        while (B->Im >= kTwoPi) B->Im -= kTwoPi;
        ShortString work = blankLine();
        insertAt(work, cxPolarDeg2Str(B, 0, 4).view(), 1);
        insertAt(work, (ShortString("is ") + R4(cxPolar2RectF(B))).view(), 25);
        insertAt(work, (ShortString("is ") + cxPolar2Str(B, 0, 4)).view(), 50);
        line(pf::trimTrail(work.view()));
        A->Im += kTwoPi;
    }
}

void sectionPower(ComplexPtr A, ComplexPtr B) {
    heading("POWER TEST");
    const Extended X = 1.0L / 3;
    *A = {8, 0};
    powerBlock(A, B, X);
    line();
    *A = {125, kPi / 12};
    powerBlock(A, B, X);
}

}  // namespace

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    pf::openReportOutput(Out);
    ComplexPtr A = newComplex(), B = newComplex(), C = newComplex(), D = newComplex();
    ComplexPtr recordC = C;  // C itself is pointed at a ring record by the coordinate section
    *A = {5, 12};

    sectionBasics(A, B, C, D);
    sectionNested(A, B, C, D);
    sectionCoordinates(A, B, C);
    sectionPower(A, B);

    // The record C was abandoned for a ring record; the four records the
    // program made go back to the heap at the end.
    pf::heapFree(A), pf::heapFree(B), pf::heapFree(recordC), pf::heapFree(D);
    pf::Close(Out);
    return 0;
}
