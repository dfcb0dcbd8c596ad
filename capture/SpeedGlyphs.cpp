// The pictures of the speed buttons, 16 by 16, as XPM data.
#include "SpeedGlyphs.h"

namespace {
// Each array is laid out as XPM requires: a header with width, height, number of colours and
// characters per pixel, then one string per colour, then one per row. Here that makes 1 + 4 + 16 =
// 21 strings. The header must agree with what follows, because the table below passes on bare
// pointers without a length. A blue double-headed arrow spans the white page in rows 7 to 9,
// counted from 0.
const char* const Glyph1[] = {
    "16 16 4 1",        ". c None",         "b c #0000C0",      "k c #000000",
    "w c #FFFFFF",      "................", "...kkkkkkkkkk...", "...kwwwwwwwwk...",
    "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...",
    "...kwbwwwwbwk...", "...kbbbbbbbbk...", "...kwbwwwwbwk...", "...kwwwwwwwwk...",
    "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kkkkkkkkkk...",
    "................",
};
// Pixel characters are case-sensitive: G is green and g is grey. Six colours make 1 + 6 + 16 = 23
// strings.
const char* const Glyph2[] = {
    "16 16 6 1",        ". c None",         "G c #008000",      "g c #808080",
    "k c #000000",      "l c #C0C0C0",      "w c #FFFFFF",      "................",
    "....kkkkkkkk....", "....kwwwwgwk....", "....kwwwwwgk....", "....kwwwwwwg....",
    "....kwwwwwwkg...", ".kkkkkkkkkkkkggg", ".klllllllllllggg", ".kllllllllllGggg",
    ".kllllllllllllk.", ".kllkkkkkkkkllk.", ".kkkkwwwwwwkkkk.", "....kwwwwwwk....",
    "....kwwwwwwk....", "....kkkkkkkk....", "................",
};
// The printer shape of Glyph2 with a red cross over its lower right. G colours a single pixel
// here, yet its entry must stay as long as that pixel does.
const char* const Glyph3[] = {
    "16 16 6 1",        ". c None",         "G c #008000",      "k c #000000",
    "l c #C0C0C0",      "r c #C00000",      "w c #FFFFFF",      "................",
    "....kkkkkkkk....", "....kwwwwwwk....", "....kwwwwwwk....", "....kwwwwwwk....",
    "....kwwwwwwk....", ".kkkkkkkkkkkkkk.", ".kllllllrrllllkr", ".klllllllrrlGlrr",
    ".kllllllllrrlrr.", ".kllkkkkkkkrrrk.", ".kkkkwwwwwwrrrk.", "....kwwwwwrr.rr.",
    "....kwwwwrrk..rr", "....kkkkrrkk...r", "................",
};
// The red arrow in rows 7 to 9 starts at the frame's right edge and ends in the last column, so
// there is no transparent margin on that side.
const char* const Glyph4[] = {
    "16 16 4 1",        ". c None",         "k c #000000",      "r c #C00000",
    "t c #804000",      "................", "...kkkkkkkkk....", "...ktttttttk....",
    "...ktkkkkktk....", "...ktkkkkktk....", "...ktkkkkktk....", "...ktkkkkktk....",
    "...ktkkkkktk..r.", "...ktkkkkktkrrrr", "...ktkkkkktk..r.", "...ktkkkkktk....",
    "...ktkkkkktk....", "...ktkkkkktk....", "...ktkkkkktk....", "...kkkkkkkkk....",
    "................",
};
// The largest palette of the set: nine colours, so 1 + 9 + 16 = 26 strings. The swatches are two
// pixels wide and two rows high, and three empty rows above and below centre the box.
const char* const Glyph5[] = {
    "16 16 9 1",        ". c None",         "G c #008000",      "b c #0000C0",
    "k c #000000",      "l c #C0C0C0",      "n c #000080",      "r c #C00000",
    "w c #FFFFFF",      "y c #FFFF00",      "................", "................",
    "................", ".kkkkkkkkkkkkkk.", ".kwwwwwwwwwwwwk.", ".krrGGbbyynnwwk.",
    ".krrGGbbyynnwwk.", ".kwwwwwwwwwwwwk.", ".kwkkkkkkkkkkwk.", ".kwkllllllllkwk.",
    ".kwkkkkkkkkkkwk.", ".kwwwwwwwwwwwwk.", ".kkkkkkkkkkkkkk.", "................",
    "................", "................",
};
// The inside of the black ring and of the red frame is the transparent character, so the button's
// own face shows through both.
const char* const Glyph6[] = {
    "16 16 3 1",        ". c None",         "k c #000000",      "r c #C00000",
    "................", "................", "....kkkk........", "..kk....kk......",
    "..k..kk..k......", "..k.k..k.k......", "..k..kk..k......", "..kk....kk......",
    "....kkkk........", "......rrrrrrr...", "......r.....r...", "......rrrrrrr...",
    "................", "................", "................", "................",
};
// In "c c #008080" the first c is the pixel character and the second is XPM's key for a colour
// value. The three rectangles overlap only in the drawing: there are no layers, so moving one
// means redrawing the pixels it covered.
const char* const Glyph7[] = {
    "16 16 5 1",        ". c None",         "G c #008000",      "c c #008080",
    "k c #000000",      "y c #FFFF00",      "................", ".kkkkkkkkk......",
    ".kccccccck......", ".kccccccck......", ".kcckkkkkkkkk...", ".kcckyyyyyyyk...",
    ".kcckyyyyyyyk...", ".kcckyykkkkkkkkk", ".kkkkyykGGGGGGGk", "....kyykGGGGGGGk",
    "....kyykGGGGGGGk", "....kkkkGGGGGGGk", ".......kGGGGGGGk", ".......kGGGGGGGk",
    ".......kkkkkkkkk", "................",
};
// The printer shape once more, with a yellow box at the upper right that reaches row 0 and the
// last column. The printer therefore starts one row lower than the box.
const char* const Glyph8[] = {
    "16 16 6 1",        ". c None",         "G c #008000",      "k c #000000",
    "l c #C0C0C0",      "w c #FFFFFF",      "y c #FFFF00",      "............kkkk",
    "....kkkkkkkkkyyk", "....kwwwwwwkkyyk", "....kwwwwwwkkkkk", "....kwwwwwwk....",
    "....kwwwwwwk....", ".kkkkkkkkkkkkkk.", ".kllllllllllllk.", ".kllllllllllGlk.",
    ".kllllllllllllk.", ".kllkkkkkkkkllk.", ".kkkkwwwwwwkkkk.", "....kwwwwwwk....",
    "....kwwwwwwk....", "....kkkkkkkk....", "................",
};
// The letters and the diagonal stroke share rows 6 to 8 at most, so either can be redrawn alone.
// The stroke runs from the right edge down to a single black pixel in row 14.
const char* const Glyph9[] = {
    "16 16 4 1",        ". c None",         "k c #000000",      "t c #804000",
    "y c #FFFF00",      "................", "................", "................",
    "................", "..kk..k.........", ".k..k.k.........", ".k..k.kkk.......",
    ".kkkk.k..k......", ".k..k.kkk......t", "..............ty", ".............ty.",
    "............ty..", "...........ty...", "..........ty....", ".........ky.....",
    "................",
};
// Grey g marks the vertical slats and lighter l the body around them. The handle touches row 0,
// and only the last row is left empty.
const char* const Glyph10[] = {
    "16 16 4 1",        ". c None",         "g c #808080",      "k c #000000",
    "l c #C0C0C0",      "......kkkk......", "......k..k......", ".kkkkkkkkkkkkkk.",
    "...kkkkkkkkkk...", "...kllllllllk...", "...kllgllgllk...", "...kllgllgllk...",
    "...kllgllgllk...", "...kllgllgllk...", "...kllgllgllk...", "...kllgllgllk...",
    "...kllgllgllk...", "...kllgllgllk...", "...kllllllllk...", "...kkkkkkkkkk...",
    "................",
};
// The smallest palette: black and transparent, so 1 + 2 + 16 = 19 strings. The digits 1, 2 and 3
// fill rows 5 to 9, with five empty rows above and six below.
const char* const Glyph11[] = {
    "16 16 2 1",        ". c None",         "k c #000000",      "................",
    "................", "................", "................", "................",
    "..k..kkk..kkk...", ".kk.....k....k..", ".k.k..kk...kk...", "...k.k.......k..",
    ".kkk.kkkk.kkk...", "................", "................", "................",
    "................", "................", "................",
};
// As in Glyph7, c is a pixel character here and also the colour key in each palette string; only
// its position tells the two apart.
const char* const Glyph12[] = {
    "16 16 4 1",        ". c None",         "c c #008080",      "k c #000000",
    "y c #FFFF00",      "................", "................", ".kkkkkk.........",
    ".kyyyyk.........", ".kkkkkkkkkkkkkk.", ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.",
    ".kyyykkkkkkyyyk.", ".kyyykcccckyyyk.", ".kyyykcccckyyyk.", ".kyyykcccckyyyk.",
    ".kyyykkkkkkyyyk.", ".kyyyyyyyyyyyyk.", ".kkkkkkkkkkkkkk.", "................",
    "................",
};
// The white stripe in column 4 also cuts through the black border in rows 1 and 14, so those rows
// are not solid black.
const char* const Glyph13[] = {
    "16 16 4 1",        ". c None",         "k c #000000",      "n c #000080",
    "w c #FFFFFF",      "................", "..kkwkkkkkkkkk..", "..knwnnnnnnnnk..",
    "..knwnnnnnnnnk..", "..knwnwwwwwwnk..", "..knwnwwwwwwnk..", "..knwnwwwwwwnk..",
    "..knwnnnnnnnnk..", "..knwnnnnnnnnk..", "..knwnnnnnnnnk..", "..knwnnnnnnnnk..",
    "..knwnnnnnnnnk..", "..knwnnnnnnnnk..", "..knwnnnnnnnnk..", "..kkwkkkkkkkkk..",
    "................",
};
// The lens is transparent apart from three white pixels that serve as a highlight, so it takes on
// the colour of the button.
const char* const Glyph14[] = {
    "16 16 3 1",        ". c None",         "k c #000000",      "w c #FFFFFF",
    "................", "....kkkk........", "...k....k.......", "..k..ww..k......",
    "..k.w....k......", "..k......k......", "...k....k.......", "....kkkkk.......",
    ".........kk.....", "..........kk....", "...........kk...", "................",
    "................", "................", "................", "................",
};
// The grey band in rows 13 and 14 is separate from the question mark, with two empty rows between
// them.
const char* const Glyph15[] = {
    "16 16 3 1",        ". c None",         "g c #808080",      "k c #000000",
    "................", "......kkkk......", ".....kk..kk.....", ".....kk..kk.....",
    ".........kk.....", "........kk......", ".......kk.......", ".......kk.......",
    "................", ".......kk.......", ".......kk.......", "................",
    "................", "..gggggggggggg..", "..gggggggggggg..", "................",
};
// The letter is drawn in real white, not left transparent, so it stays white on any button colour.
// The disc fills rows 1 to 12 and so sits a little above the middle.
const char* const Glyph16[] = {
    "16 16 3 1",        ". c None",         "n c #000080",      "w c #FFFFFF",
    "................", "......nnnn......", "....nnnnnnnn....", "...nnnnwwnnnn...",
    "...nnnnnnnnnn...", "..nnnnwwwnnnnn..", "..nnnnnwwnnnnn..", "..nnnnnwwnnnnn..",
    "..nnnnnwwnnnnn..", "...nnnnwwnnnn...", "...nnnwwwwnnn...", "....nnnnnnnn....",
    "......nnnn......", "................", "................", "................",
};
// Seven stripes of two pixels use six colours, as red appears twice; the transparent entry brings
// the palette to seven. Between the margins a row is 1 + 7 * 2 + 1 = 16 characters.
const char* const Glyph17[] = {
    "16 16 7 1",        ". c None",         "G c #008000",      "c c #008080",
    "n c #000080",      "o c #FF8000",      "r c #C00000",      "y c #FFFF00",
    "................", "................", ".rroorrnnyyGGcc.", ".rroorrnnyyGGcc.",
    ".rroorrnnyyGGcc.", ".rroorrnnyyGGcc.", ".rroorrnnyyGGcc.", ".rroorrnnyyGGcc.",
    ".rroorrnnyyGGcc.", ".rroorrnnyyGGcc.", ".rroorrnnyyGGcc.", ".rroorrnnyyGGcc.",
    ".rroorrnnyyGGcc.", ".rroorrnnyyGGcc.", "................", "................",
};
// The yellow star has no outline, while the box below it in rows 11 to 13 is only an outline with
// a transparent inside.
const char* const Glyph18[] = {
    "16 16 3 1",        ". c None",         "k c #000000",      "y c #FFFF00",
    "................", ".......yy.......", ".......yy.......", "...yyyyyyyyyy...",
    "....yyyyyyyy....", ".....yyyyyy.....", ".....yy..yy.....", "....yy....yy....",
    "...yy......yy...", "................", "................", ".....kkkkkk.....",
    ".....k....k.....", ".....kkkkkk.....", "................", "................",
};
} // namespace

// The one way to the arrays above, which are private to this source. The position in the table
// selects the picture, so a new glyph needs its entry in button order and a higher
// SpeedGlyphCount. With too few entries the rest would be null pointers. The extern declaration in
// the header gives this constant external linkage.
const char* const* const SpeedGlyphs[SpeedGlyphCount] = {
    Glyph1,  Glyph2,  Glyph3,  Glyph4,  Glyph5,  Glyph6,  Glyph7,  Glyph8,  Glyph9,
    Glyph10, Glyph11, Glyph12, Glyph13, Glyph14, Glyph15, Glyph16, Glyph17, Glyph18};
