/*
 * Builds the table of factory presets at compile time, where each preset is a name plus a full
 * array of parameter values. A Row starts as a copy of kDefaultValues. Each chained builder call
 * returns a new Row with one run of consecutive slots overwritten, and any field left at the kKeep
 * sentinel keeps the value already in its slot. kRows lists the rows in table order. MakeTable
 * copies each name into a fixed buffer and points each entry at its row's values, and
 * gKvFactoryPresets holds the finished table. A name that is too long or a wrong row count stops
 * the build instead of failing at run time.
 */
#include "effect/KvFactoryPresets.h"

#include "effect/KvParamIndex.h"

namespace {

using Values = std::array<float, kKvParamCount>;

// The defaults: what every instance starts with and every other row starts from.
constexpr Values kDefaultValues = {
    // EQ bands 1 to 10: Enable, Type, Freq, Width, Height
    2, 1, 80, 1, 0,                //
    2, 0, 200, 1, 0,               //
    2, 0, 1600, 1, 0,              //
    2, 2, 5000, 1, 0,              //
    0, 2, 6271.63f, 1, 2.88f,      //
    0, 0, 20, 0.01f, 0,            //
    0, 0, 20, 0.01f, 0,            //
    0, 0, 20, 0.01f, 0,            //
    0, 0, 20, 0.01f, 0,            //
    0, 0, 20, 0.01f, 0,            //
    // Gate, Comp1, Comp2: Enable, Knee, Thresh, Ratio, Gain, Attack, Release, Mode, Look,
    // SC Mode, SC Mon, SC EQ Type, SC EQ Freq, SC EQ Width
    0, 1, -30, 10.2228f, 0, 0.1f, 100, 0, 1, 0, 0, 8, 20, 1,       //
    0, 1, -30, 3.99776f, 0, 2, 100, 2, 0, 0, 0, 8, 491.52f, 1,     //
    0, 1, -30, 3.99776f, 0, 2, 100, 2, 0, 0, 0, 8, 491.52f, 1,     //
    // EQ Pre/Post, EQ Gain, EQ Enable, BW Lo Enable, BW Lo Freq, BW Hi Enable, BW Hi Freq,
    // Output Level, Enable, Limiter Enable, MAS Bus
    1, 0, 1, 0, 20000, 0, 20, 0, 1, 1, 0,
};

// An override field left at kKeep keeps the default; no parameter's range reaches it.
constexpr float kKeep = -1.0e30f;
// kOn and kOff fill the enable and switch fields of the dynamics and strip sections, and DeEsser
// uses kOff for scMon. Band enables use kBandOn and kBandOff instead, as Eq and the Band calls in
// kRows show.
constexpr float kOn = 1;
// kOff is written as a real value, so unlike kKeep it overwrites the slot. For example, a Strip or
// Dyn field set to kOff puts 0 there even when the default is already 0.
constexpr float kOff = 0;

// Holds the five fields of one EQ band. Every field defaults to kKeep, so a designated initializer
// such as {.enable = kBandOff} changes only the band's enable and leaves type, frequency, width
// and height as they were.
struct BandSet {
  // The fields are declared in the same order as a band's slots: Enable, Type, Freq, Width,
  // Height. Band copies them into its array in that order. C++ designated initializers must also
  // name them in this order, so reordering them here breaks every call that lists more than one
  // field.
  float enable = kKeep, type = kKeep, freq = kKeep, width = kKeep, height = kKeep;
};

// Holds the fourteen fields of one dynamics section, in the order of the Gate, Comp1 and Comp2
// rows of kDefaultValues. Fields not named in an initializer stay kKeep and leave the section's
// existing values in place.
struct DynSet {
  // Designated initializers in kRows must follow this declaration order. For example, .release
  // must come after .attack and .look after .mode, or the table fails to compile. Dyn copies the
  // fields into its array in this same order, and that order must match the slots that follow the
  // section's first index.
  float enable = kKeep, knee = kKeep, thresh = kKeep, ratio = kKeep, gain = kKeep, attack = kKeep,
        release = kKeep, mode = kKeep, look = kKeep, scMode = kKeep, scMon = kKeep, scEqType = kKeep,
        scEqFreq = kKeep, scEqWidth = kKeep;
};

// EQ Pre/Post to MAS Bus.
struct StripSet {
  // The eleven fields match the last row of kDefaultValues in order, and Strip writes them
  // starting at kKvEqPrePost. HighPassAt, for example, names only bwHiEnable and bwHiFreq, so the
  // other nine strip slots keep whatever the row already holds.
  float eqPrePost = kKeep, eqGain = kKeep, eqEnable = kKeep, bwLoEnable = kKeep, bwLoFreq = kKeep,
        bwHiEnable = kKeep, bwHiFreq = kKeep, outputLevel = kKeep, enable = kKeep, limiterEnable = kKeep,
        masBus = kKeep;
};

// One factory row: a name and the defaults with a few overrides.
class Row {
 public:
  // Only the pointer is stored, not the characters, so the name must outlive the Row. The string
  // literals in kRows do. The values start as a full copy of kDefaultValues, so Row("Default")
  // gives exactly the default array.
  constexpr explicit Row(const char* name) : name_(name), values_(kDefaultValues) {}

  // Switches a band on with a shape and its settings.
  constexpr Row Eq(int band, float type, float freqHz, float width, float heightDb) const {
    // Eq names all five band fields, so no slot of that band keeps its default. Any type,
    // frequency, width and height already there are replaced, and the enable becomes kBandOn.
    return Band(band, {.enable = kBandOn, .type = type, .freq = freqHz, .width = width, .height = heightDb});
  }
  // Band numbers go to KvBandIndex unchanged, and the rows here use 1 to 10. A partial set changes
  // only its named fields. For example, Band(4, {.enable = kBandOff}) in "Punchy Kick" switches
  // band 4 off and keeps its default type 2, frequency 5000, width 1 and height 0.
  constexpr Row Band(int band, BandSet set) const {
    // The builder works on a copy and returns it, which lets the method stay const and lets calls
    // chain on the temporaries in kRows. When two calls touch the same slot, the later call in the
    // chain wins.
    Row row = *this;
    // The array order must match the band's slot order, because Put writes fields[i] to the slot
    // first + i.
    const float fields[] = {set.enable, set.type, set.freq, set.width, set.height};
    // The band's enable slot is the start of its five consecutive slots. Put then writes Type,
    // Freq, Width and Height to the next four, which relies on KvBandIndex laying each band out
    // contiguously in this order.
    row.Put(KvBandIndex(band, kBandEnable), fields);
    return row;
  }
  // Gate, Comp1 and Comp2 differ only in the section whose value Dyn uses as the first slot. Each
  // writes into its own fourteen-slot block of the array.
  constexpr Row Gate(DynSet set) const { return Dyn(kKvGate, set); }
  // Fields left out keep the Comp1 defaults. For example, a call without .knee keeps knee 1 from
  // kDefaultValues, and one without .look keeps look 0.
  constexpr Row Comp1(DynSet set) const { return Dyn(kKvComp1, set); }
  // Comp2 has the same defaults as Comp1 in kDefaultValues, so a partial Comp2 set keeps the same
  // unnamed values a partial Comp1 set would.
  constexpr Row Comp2(DynSet set) const { return Dyn(kKvComp2, set); }
  // Writes the strip fields as one run of eleven slots starting at kKvEqPrePost. For example,
  // Strip({.outputLevel = -3}) changes only the Output Level slot, the eighth in the run.
  constexpr Row Strip(StripSet set) const {
    Row row = *this;
    // The order runs from EQ Pre/Post to MAS Bus and must match the strip's slot order after
    // kKvEqPrePost. Put writes fields[i] to the slot kKvEqPrePost + i.
    const float fields[] = {set.eqPrePost, set.eqGain,      set.eqEnable, set.bwLoEnable,
                            set.bwLoFreq,  set.bwHiEnable,  set.bwHiFreq, set.outputLevel,
                            set.enable,    set.limiterEnable, set.masBus};
    // kKvEqPrePost plus the eleven fields must fit inside kKvParamCount, because Put does not
    // check the upper bound.
    row.Put(kKvEqPrePost, fields);
    // Returns the modified copy, and the Row it was called on stays unchanged.
    return row;
  }

  // Returns the stored pointer, which MakeTable copies from character by character.
  constexpr const char* Name() const { return name_; }
  // Returns a reference into this Row. MakeTable calls it on the elements of kRows, which have
  // static storage, so the pointer it takes from data() stays valid for the whole program.
  constexpr const Values& ValuesRef() const { return values_; }

 private:
  // The section's value is used directly as the first of fourteen consecutive slots. Gate, Comp1
  // and Comp2 must therefore each start a block laid out in DynSet's field order.
  constexpr Row Dyn(KvDynSection section, DynSet set) const {
    Row row = *this;
    // The array order must follow the DynSet declaration, from enable through scEqWidth, because
    // element i lands in slot section + i.
    const float fields[] = {set.enable, set.knee,   set.thresh,   set.ratio,    set.gain,
                            set.attack, set.release, set.mode,    set.look,     set.scMode,
                            set.scMon,  set.scEqType, set.scEqFreq, set.scEqWidth};
    // kKeep entries are skipped here. For example, the Gate call in "Industrial Kick" leaves gain,
    // mode, look and all five sidechain slots at the Gate defaults.
    row.Put(section, fields);
    // Returns the copy, so calling Gate, Comp1 or Comp2 again later in a chain overwrites only the
    // fields that the later call names.
    return row;
  }
  // N is taken from the size of the array passed in, so the same code serves the five band fields,
  // the fourteen dynamics fields and the eleven strip fields. Put changes values_ in place and is
  // reached only through the copies that the builders make.
  template <int N>
  constexpr void Put(int first, const float (&fields)[N]) {
    // Uses exact float equality against kKeep. This works because kKeep is one fixed constant that
    // is copied unchanged into every unset field, and no real parameter value equals it. The slots
    // first through first + N - 1 must all lie below kKvParamCount.
    for (int i = 0; i < N; ++i)
      if (fields[i] != kKeep) values_[first + i] = fields[i];
  }

  // A non-owning pointer to the name, set once by the constructor.
  const char* name_;
  // Each Row holds a full copy of the parameter array, so rows in kRows share no storage and their
  // data() pointers are distinct.
  Values values_;
};

// A compressor used as a de-esser: it listens to its own input through a band-pass around the
// sibilance and pulls the whole voice down only while that band is loud.
constexpr DynSet DeEsser(float freqHz, float threshDb) {
  // Fills all fourteen fields, so a Comp2 set this way keeps none of its defaults. Only the
  // detection frequency and the threshold change between calls. For example, DeEsser(7000, -28) in
  // "Vocal Showstopper" sets scEqFreq to 7000 and thresh to -28, and every other field is the same
  // for all uses. scMon is kOff, so it replaces any default monitor setting.
  return {.enable = kOn, .knee = kKneeHard, .thresh = threshDb, .ratio = 6, .gain = 0, .attack = 0.5f,
          .release = 40, .mode = kModeClean, .look = kLook1Ms, .scMode = kScInEq, .scMon = kOff,
          .scEqType = kEqBandpass, .scEqFreq = freqHz, .scEqWidth = 1};
}

// A fast clean compressor that only touches the loudest peaks.
constexpr DynSet PeakCatcher(float threshDb, float ratio) {
  // Sets only the first nine fields. The five sidechain fields keep what the section already
  // holds, which for Comp2 are the defaults: scMode 0, scMon 0, scEqType 8, scEqFreq 491.52 and
  // scEqWidth 1. The attack, release, mode and look are fixed, and callers choose only threshold
  // and ratio, as in PeakCatcher(-8, 20) in "Industrial Kick".
  return {.enable = kOn, .knee = kKneeHard, .thresh = threshDb, .ratio = ratio, .gain = 0, .attack = 0.5f,
          .release = 50, .mode = kModeClean, .look = kLook1Ms};
}

// Removes rumble below the instrument.
constexpr StripSet HighPassAt(float cutoffHz) { return {.bwHiEnable = kOn, .bwHiFreq = cutoffHz}; }

// A row's position here is its preset index in the finished table, and the row at index 0 is
// kDefaultValues unchanged. The whole array is a constant expression, so every chain is evaluated
// while compiling. Adding, removing or reordering rows shifts the index of each row after it, and
// the row count must match kKvFactoryPresetCount.
constexpr Row kRows[] = {
    Row("Default"),

    // Kicks
    Row("Industrial Kick")
        .Eq(1, kEqVintageLowShelf, 60.6432f, 1.41421f, 13.5771f)
        .Eq(2, kEqParametric, 380, 1.2f, -9)
        .Eq(3, kEqParametric, 3600, 0.8f, 9)
        .Eq(4, kEqHighShelf, 9000, 1, 3)
        .Gate({.enable = kOn, .knee = kKneeHard, .thresh = -35, .ratio = 20, .attack = 0.1f, .release = 60})
        .Comp1({.enable = kOn, .knee = kKneeHard, .thresh = -20, .ratio = 8, .gain = 6, .attack = 10,
                .release = 60, .mode = kModeVintageWarm})
        .Comp2(PeakCatcher(-8, 20))
        .Strip({.bwLoEnable = kOn, .bwLoFreq = 12000, .bwHiEnable = kOn, .bwHiFreq = 30}),
    Row("Another Top Ten Kick Drum")
        .Eq(1, kEqParametric, 55, 1, 5)
        .Eq(2, kEqParametric, 320, 1.5f, -6)
        .Eq(3, kEqParametric, 2500, 1, 4)
        .Eq(4, kEqHighShelf, 8000, 1, 2)
        .Gate({.enable = kOn, .thresh = -40, .ratio = 10, .attack = 0.1f, .release = 80})
        .Comp1({.enable = kOn, .thresh = -18, .ratio = 4, .gain = 4, .attack = 15, .release = 80,
                .mode = kModeCleanRms})
        .Strip(HighPassAt(25)),
    Row("Punchy Kick")
        .Eq(1, kEqParametric, 70, 0.8f, 4)
        .Eq(2, kEqParametric, 250, 1.2f, -5)
        .Eq(3, kEqParametric, 4000, 1, 5)
        .Band(4, {.enable = kBandOff})
        .Gate({.enable = kOn, .thresh = -38, .ratio = 12, .attack = 0.1f, .release = 70})
        // A slow attack lets the beater through before the compressor grabs the body.
        .Comp1({.enable = kOn, .thresh = -20, .ratio = 6, .gain = 5, .attack = 25, .release = 60,
                .mode = kModeVintage})
        .Strip(HighPassAt(30)),

    // Snares
    Row("Tight Bright Snare")
        .Eq(1, kEqHighpass, 90, 1, 0)
        .Eq(2, kEqParametric, 200, 1, 3)
        .Eq(3, kEqParametric, 900, 1.5f, -4)
        .Eq(4, kEqHighShelf, 6000, 1, 6)
        .Gate({.enable = kOn, .knee = kKneeHard, .thresh = -32, .ratio = 15, .attack = 0.1f, .release = 90})
        .Comp1({.enable = kOn, .thresh = -16, .ratio = 4, .gain = 3, .attack = 5, .release = 70,
                .mode = kModeClean}),
    Row("Good Ol' Snare")
        .Eq(2, kEqParametric, 220, 1.2f, 4)
        .Eq(3, kEqParametric, 1000, 2, -3)
        .Eq(4, kEqHighShelf, 5000, 1, 3)
        .Gate({.enable = kOn, .thresh = -35, .ratio = 8, .attack = 0.1f, .release = 120})
        .Comp1({.enable = kOn, .thresh = -18, .ratio = 3, .gain = 3, .attack = 10, .release = 120,
                .mode = kModeVintageWarm}),
    Row("Hit Snare")
        .Eq(1, kEqHighpass, 70, 1, 0)
        .Eq(2, kEqParametric, 180, 1, 5)
        .Eq(3, kEqParametric, 3000, 1, 6)
        .Eq(4, kEqHighShelf, 8000, 1, 4)
        .Gate({.enable = kOn, .knee = kKneeHard, .thresh = -30, .ratio = 20, .attack = 0.1f, .release = 80})
        .Comp1({.enable = kOn, .knee = kKneeHard, .thresh = -22, .ratio = 8, .gain = 6, .attack = 2,
                .release = 60, .mode = kModeVintage})
        .Comp2({.enable = kOn, .thresh = -10, .ratio = 4, .gain = 1, .attack = 1, .release = 50,
                .mode = kModeClean}),
    Row("Big Attack Snare")
        .Eq(2, kEqParametric, 200, 1, 3)
        .Eq(3, kEqParametric, 5000, 0.8f, 6)
        .Eq(4, kEqHighShelf, 10000, 1, 2)
        // Look-ahead lets the gate open fully before the first transient.
        .Gate({.enable = kOn, .thresh = -34, .ratio = 12, .attack = 0.1f, .release = 70, .look = kLook5Ms})
        .Comp1({.enable = kOn, .thresh = -24, .ratio = 6, .gain = 5, .attack = 30, .release = 80,
                .mode = kModeClean}),
    Row("Snare 1")
        .Eq(1, kEqHighpass, 80, 1, 0)
        .Eq(2, kEqParametric, 250, 1.4f, 2)
        .Eq(3, kEqParametric, 800, 2, -2)
        .Eq(4, kEqHighShelf, 10000, 1, 3)
        .Gate({.enable = kOn, .thresh = -38, .ratio = 6, .attack = 0.1f, .release = 100})
        .Comp1({.enable = kOn, .thresh = -20, .ratio = 3, .gain = 3, .attack = 8, .release = 100,
                .mode = kModeCleanRms}),

    // Toms
    Row("Great Toms!!")
        .Eq(1, kEqLowShelf, 100, 1, 3)
        .Eq(2, kEqParametric, 400, 1.4f, -6)
        .Eq(3, kEqParametric, 4000, 1, 5)
        .Band(4, {.enable = kBandOff})
        // A long release keeps the tom's ring; the gate still cuts the spill between hits.
        .Gate({.enable = kOn, .thresh = -36, .ratio = 15, .attack = 0.1f, .release = 250, .look = kLook2Ms})
        .Comp1({.enable = kOn, .thresh = -20, .ratio = 4, .gain = 3, .attack = 10, .release = 150,
                .mode = kModeVintage})
        .Strip(HighPassAt(40)),

    // Drum loops and rooms
    Row("Beastly Drum Loop")
        .Eq(1, kEqLowShelf, 80, 1, 4)
        .Eq(2, kEqParametric, 300, 1.2f, -3)
        .Eq(3, kEqParametric, 2000, 1, 2)
        .Eq(4, kEqHighShelf, 8000, 1, 4)
        .Comp1({.enable = kOn, .thresh = -24, .ratio = 6, .gain = 7, .attack = 5, .release = 60,
                .mode = kModeVintageWarm})
        .Comp2(PeakCatcher(-8, 10)),
    Row("Beastly Drum Loop 2")
        .Eq(1, kEqVintageLowShelf, 70, 1, 6)
        .Eq(2, kEqParametric, 450, 1, -4)
        .Band(3, {.enable = kBandOff})
        .Eq(4, kEqVintageHighShelf, 10000, 0.8f, 5)
        .Comp1({.enable = kOn, .knee = kKneeHard, .thresh = -26, .ratio = 8, .gain = 8, .attack = 3,
                .release = 50, .mode = kModeVintageRms})
        .Strip({.bwLoEnable = kOn, .bwLoFreq = 14000}),
    Row("Rock Drum Room 1")
        .Eq(1, kEqLowShelf, 100, 1, -2)
        .Eq(2, kEqParametric, 500, 1.5f, -4)
        .Eq(3, kEqParametric, 3000, 1, 3)
        .Comp1({.enable = kOn, .knee = kKneeMedium, .thresh = -30, .ratio = 10, .gain = 10, .attack = 1,
                .release = 200, .mode = kModeVintageWarm})
        .Strip(HighPassAt(60)),
    Row("Rock Drum Room 2")
        .Eq(2, kEqParametric, 300, 1.2f, -5)
        .Eq(4, kEqHighShelf, 7000, 1, 5)
        // A gentle expander tames the wash between hits.
        .Gate({.enable = kOn, .knee = kKneeSoft, .thresh = -45, .ratio = 4, .attack = 0.5f, .release = 300})
        .Comp1({.enable = kOn, .knee = kKneeHard, .thresh = -28, .ratio = 20, .gain = 9, .attack = 0.5f,
                .release = 120, .mode = kModeVintage})
        .Strip(HighPassAt(50)),
    Row("Distorted Drum Loop")
        .Eq(3, kEqParametric, 1200, 0.7f, 8)
        .Comp1({.enable = kOn, .knee = kKneeHard, .thresh = -35, .ratio = 30, .gain = 14, .attack = 0.1f,
                .release = 30, .mode = kModeVintageWarm})
        .Comp2(PeakCatcher(-6, 20))
        .Strip({.bwLoEnable = kOn, .bwLoFreq = 6000, .bwHiEnable = kOn, .bwHiFreq = 150, .outputLevel = -4}),
    Row("Nook the Drum Room")
        .Eq(1, kEqHighpass, 80, 1, 0)
        .Eq(2, kEqParametric, 400, 1.2f, -6)
        .Eq(3, kEqParametric, 2500, 1.5f, 2)
        // A hard, fast gate with look-ahead leaves the hits and drops the room behind them.
        .Gate({.enable = kOn, .knee = kKneeHard, .thresh = -30, .ratio = 30, .attack = 0.1f, .release = 40,
               .look = kLook2Ms})
        .Comp1({.enable = kOn, .thresh = -18, .ratio = 3, .gain = 2, .attack = 10, .release = 80,
                .mode = kModeClean}),

    // Guitars
    Row("Filter Guitar Funk")
        .Eq(1, kEqHighpass, 200, 1, 0)
        .Eq(2, kEqParametric, 1100, 0.5f, 12)
        .Eq(3, kEqLowpass, 5000, 1, 0)
        .Band(4, {.enable = kBandOff})
        .Comp1({.enable = kOn, .thresh = -22, .ratio = 4, .gain = 5, .attack = 2, .release = 80,
                .mode = kModeClean})
        .Strip({.eqGain = -4}),
    Row("From Pod to Metal God")
        .Eq(1, kEqHighpass, 90, 1, 0)
        .Eq(2, kEqParametric, 120, 1, 3)
        .Eq(3, kEqParametric, 750, 1.2f, -6)
        .Eq(4, kEqParametric, 2800, 1, 4)
        .Eq(5, kEqLowpass, 9000, 1, 0)
        // High gain hisses between riffs: a hard gate shuts it off.
        .Gate({.enable = kOn, .knee = kKneeHard, .thresh = -50, .ratio = 20, .attack = 0.1f, .release = 50})
        .Comp1({.enable = kOn, .thresh = -16, .ratio = 3, .gain = 2, .attack = 10, .release = 100,
                .mode = kModeClean}),
    Row("Teeny Toy Guitar")
        .Eq(3, kEqParametric, 1800, 1, 6)
        .Eq(4, kEqHighShelf, 5000, 1, 2)
        .Comp1({.enable = kOn, .thresh = -25, .ratio = 6, .gain = 6, .attack = 5, .release = 60,
                .mode = kModeVintageWarm})
        .Strip({.bwLoEnable = kOn, .bwLoFreq = 4000, .bwHiEnable = kOn, .bwHiFreq = 500}),
    Row("Ukelelephone")
        .Eq(2, kEqParametric, 1000, 0.8f, 8)
        .Eq(3, kEqParametric, 2200, 1, 3)
        .Comp1({.enable = kOn, .thresh = -20, .ratio = 5, .gain = 5, .attack = 3, .release = 70,
                .mode = kModeClean})
        .Strip({.bwLoEnable = kOn, .bwLoFreq = 3500, .bwHiEnable = kOn, .bwHiFreq = 300, .outputLevel = -2}),

    // Bass
    Row("Bass Channel")
        .Eq(1, kEqLowShelf, 80, 1, 3)
        .Eq(2, kEqParametric, 250, 1.4f, -3)
        .Eq(3, kEqParametric, 800, 1, 2)
        .Band(4, {.enable = kBandOff})
        .Comp1({.enable = kOn, .thresh = -20, .ratio = 4, .gain = 4, .attack = 20, .release = 150,
                .mode = kModeVintageRms})
        .Comp2(PeakCatcher(-8, 10))
        .Strip(HighPassAt(35)),
    Row("Walkin' Jazz Bass")
        .Eq(1, kEqParametric, 100, 1, 2)
        .Eq(2, kEqParametric, 600, 1.5f, 2)
        .Band(3, {.enable = kBandOff})
        .Eq(4, kEqHighShelf, 5000, 1, -3)
        .Comp1({.enable = kOn, .knee = kKneeSoft, .thresh = -18, .ratio = 2.5f, .gain = 2, .attack = 30,
                .release = 200, .mode = kModeVintageWarm})
        .Strip(HighPassAt(40)),

    // Piano
    Row("Piano Pop")
        .Eq(1, kEqLowShelf, 100, 1, -2)
        .Eq(2, kEqParametric, 300, 1.5f, -3)
        .Eq(3, kEqParametric, 3000, 1, 2)
        .Eq(4, kEqHighShelf, 10000, 1, 3)
        .Comp1({.enable = kOn, .thresh = -20, .ratio = 3, .gain = 3, .attack = 10, .release = 150,
                .mode = kModeCleanRms}),
    Row("Jazz Piano Ballad")
        .Eq(1, kEqLowShelf, 120, 1, 1)
        .Band(2, {.enable = kBandOff})
        .Eq(3, kEqParametric, 2500, 2, -1.5f)
        .Eq(4, kEqHighShelf, 12000, 1, 1.5f)
        .Comp1({.enable = kOn, .knee = kKneeSoft, .thresh = -16, .ratio = 2, .gain = 1.5f, .attack = 30,
                .release = 300, .mode = kModeVintageWarm}),

    // Sax
    Row("Sax Solo")
        .Eq(1, kEqHighpass, 80, 1, 0)
        .Eq(2, kEqParametric, 500, 1.5f, -2)
        .Eq(3, kEqParametric, 2000, 1.5f, 3)
        .Eq(4, kEqHighShelf, 9000, 1, -2)
        .Comp1({.enable = kOn, .thresh = -20, .ratio = 3.5f, .gain = 4, .attack = 8, .release = 120,
                .mode = kModeVintageRms}),

    // Vocals and rap
    Row("Vocal Showstopper")
        .Eq(1, kEqHighpass, 90, 1, 0)
        .Eq(2, kEqParametric, 250, 1.2f, -3)
        .Eq(3, kEqParametric, 3000, 1, 3)
        .Eq(4, kEqVintageHighShelf, 12000, 0.8f, 4)
        .Comp1({.enable = kOn, .thresh = -24, .ratio = 4, .gain = 5, .attack = 3, .release = 80,
                .mode = kModeVintage})
        .Comp2(DeEsser(7000, -28)),
    Row("Warm Rap Control")
        .Eq(1, kEqHighpass, 70, 1, 0)
        .Eq(2, kEqLowShelf, 150, 1, 2)
        .Eq(3, kEqParametric, 400, 1.5f, -2)
        .Eq(4, kEqParametric, 3500, 1, 2)
        .Comp1({.enable = kOn, .thresh = -22, .ratio = 5, .gain = 5, .attack = 5, .release = 100,
                .mode = kModeVintageWarm})
        .Comp2(DeEsser(6000, -30)),
    Row("Angry Rapper")
        .Eq(1, kEqHighpass, 100, 1, 0)
        .Eq(3, kEqParametric, 2500, 0.8f, 5)
        .Eq(4, kEqHighShelf, 8000, 1, 3)
        .Comp1({.enable = kOn, .knee = kKneeHard, .thresh = -28, .ratio = 10, .gain = 9, .attack = 0.5f,
                .release = 60, .mode = kModeVintage})
        .Comp2(PeakCatcher(-10, 20)),
    Row("Songstress in my Ear")
        .Eq(1, kEqHighpass, 100, 1, 0)
        .Eq(2, kEqParametric, 300, 1.5f, -2)
        .Eq(3, kEqParametric, 5000, 1.5f, 2)
        .Eq(4, kEqVintageHighShelf, 12000, 1, 3)
        .Comp1({.enable = kOn, .knee = kKneeSoft, .thresh = -22, .ratio = 3, .gain = 4, .attack = 10,
                .release = 150, .mode = kModeCleanRms})
        .Comp2(DeEsser(7500, -30)),
    Row("Sexy Pop Diva")
        .Eq(1, kEqHighpass, 120, 1, 0)
        .Eq(2, kEqParametric, 200, 1, -3)
        .Eq(3, kEqParametric, 1200, 1.5f, 1.5f)
        .Eq(4, kEqResonantHighShelf, 10000, 0.7f, 5)
        .Comp1({.enable = kOn, .thresh = -26, .ratio = 5, .gain = 7, .attack = 2, .release = 80,
                .mode = kModeVintage})
        .Comp2(DeEsser(8000, -28)),
    Row("Female R+B Ballad")
        .Eq(1, kEqHighpass, 80, 1, 0)
        .Eq(2, kEqLowShelf, 200, 1, 1)
        .Eq(3, kEqParametric, 2500, 2, -1.5f)
        .Eq(4, kEqHighShelf, 11000, 1, 3)
        // A soft expander lowers breaths and room between phrases without chopping them.
        .Gate({.enable = kOn, .knee = kKneeSoft, .thresh = -55, .ratio = 2, .attack = 1, .release = 150})
        .Comp1({.enable = kOn, .knee = kKneeSoft, .thresh = -20, .ratio = 3, .gain = 3, .attack = 15,
                .release = 200, .mode = kModeVintageWarm}),
    Row("Effected Vox 1")
        .Eq(1, kEqParametric, 1500, 0.5f, 9)
        .Band(2, {.enable = kBandOff})
        .Band(3, {.enable = kBandOff})
        .Band(4, {.enable = kBandOff})
        .Comp1({.enable = kOn, .knee = kKneeHard, .thresh = -30, .ratio = 12, .gain = 10, .attack = 1,
                .release = 40, .mode = kModeVintageWarm})
        .Strip({.bwLoEnable = kOn, .bwLoFreq = 5000, .bwHiEnable = kOn, .bwHiFreq = 400, .outputLevel = -3}),

    // 2-mix
    Row("Very Nice 2-Mix Compress")
        .Eq(1, kEqLowShelf, 60, 1, 1)
        .Eq(4, kEqHighShelf, 12000, 1, 1.5f)
        .Comp1({.enable = kOn, .knee = kKneeSoft, .thresh = -16, .ratio = 2, .gain = 2, .attack = 30,
                .release = 200, .mode = kModeCleanRms, .look = kLook1Ms}),
    Row("Aggressive Rock 2-Mix")
        .Eq(1, kEqLowShelf, 80, 1, 2)
        .Eq(3, kEqParametric, 3000, 1.5f, 1.5f)
        .Eq(4, kEqHighShelf, 10000, 1, 2)
        .Comp1({.enable = kOn, .thresh = -22, .ratio = 4, .gain = 4, .attack = 10, .release = 80,
                .mode = kModeVintage})
        .Comp2({.enable = kOn, .knee = kKneeHard, .thresh = -6, .ratio = 10, .gain = 1, .attack = 1,
                .release = 50, .mode = kModeClean, .look = kLook2Ms}),

    // The v4 collection: drums
    Row("Drums v4")
        .Eq(1, kEqLowShelf, 80, 1, 2)
        .Eq(2, kEqParametric, 400, 1.5f, -3)
        .Eq(3, kEqParametric, 3000, 1.5f, 1.5f)
        .Eq(4, kEqHighShelf, 10000, 1, 2)
        .Comp1({.enable = kOn, .thresh = -20, .ratio = 4, .gain = 4, .attack = 10, .release = 100,
                .mode = kModeVintage})
        .Strip(HighPassAt(30)),
    Row("Drums - Squisher v4")
        .Eq(1, kEqLowShelf, 80, 1, 2)
        .Eq(4, kEqHighShelf, 8000, 1, 3)
        .Comp1({.enable = kOn, .knee = kKneeMedium, .thresh = -30, .ratio = 8, .gain = 10, .attack = 2,
                .release = 80, .mode = kModeVintageWarm}),
    Row("Drums - Squasher v4")
        .Eq(1, kEqLowShelf, 70, 1, 3)
        .Eq(2, kEqParametric, 500, 1.2f, -3)
        .Eq(4, kEqHighShelf, 9000, 1, 4)
        .Comp1({.enable = kOn, .knee = kKneeHard, .thresh = -36, .ratio = 20, .gain = 14, .attack = 0.5f,
                .release = 50, .mode = kModeVintage})
        .Comp2(PeakCatcher(-6, 20)),
    Row("Drums - Tighter v4")
        .Eq(2, kEqParametric, 350, 1.5f, -4)
        .Eq(3, kEqParametric, 4000, 1, 2)
        // Short gate release and a fast compressor shorten every hit's tail.
        .Gate({.enable = kOn, .knee = kKneeHard, .thresh = -32, .ratio = 8, .attack = 0.1f, .release = 50})
        .Comp1({.enable = kOn, .thresh = -18, .ratio = 4, .gain = 3, .attack = 5, .release = 40,
                .mode = kModeClean})
        .Strip(HighPassAt(40)),
    Row("Kick v4")
        .Eq(1, kEqParametric, 60, 1, 4)
        .Eq(2, kEqParametric, 300, 1.5f, -6)
        .Eq(3, kEqParametric, 3000, 1, 4)
        .Band(4, {.enable = kBandOff})
        .Gate({.enable = kOn, .knee = kKneeHard, .thresh = -36, .ratio = 12, .attack = 0.1f, .release = 80})
        .Comp1({.enable = kOn, .thresh = -18, .ratio = 4, .gain = 4, .attack = 15, .release = 70,
                .mode = kModeVintage})
        .Strip({.bwLoEnable = kOn, .bwLoFreq = 10000, .bwHiEnable = kOn, .bwHiFreq = 30}),
    Row("Snare 2 v4")
        .Eq(1, kEqHighpass, 100, 1, 0)
        .Eq(2, kEqParametric, 200, 1, 3)
        .Eq(3, kEqParametric, 1100, 1.5f, -3)
        .Eq(4, kEqHighShelf, 7000, 1, 4)
        .Gate({.enable = kOn, .thresh = -34, .ratio = 10, .attack = 0.1f, .release = 90})
        .Comp1({.enable = kOn, .thresh = -18, .ratio = 4, .gain = 3, .attack = 6, .release = 80,
                .mode = kModeVintage}),
    Row("Snare 3 v4")
        .Eq(2, kEqParametric, 160, 1, 4)
        .Eq(3, kEqParametric, 2500, 1, 3)
        .Eq(4, kEqVintageHighShelf, 8000, 1, 3)
        .Gate({.enable = kOn, .thresh = -30, .ratio = 15, .attack = 0.1f, .release = 100, .look = kLook2Ms})
        .Comp1({.enable = kOn, .knee = kKneeHard, .thresh = -22, .ratio = 6, .gain = 5, .attack = 3,
                .release = 70, .mode = kModeVintageWarm})
        .Strip(HighPassAt(80)),
    Row("Toms v4")
        .Eq(1, kEqLowShelf, 90, 1, 2)
        .Eq(2, kEqParametric, 350, 1.5f, -5)
        .Eq(3, kEqParametric, 5000, 1, 4)
        .Band(4, {.enable = kBandOff})
        .Gate({.enable = kOn, .thresh = -34, .ratio = 12, .attack = 0.1f, .release = 200, .look = kLook1Ms})
        .Comp1({.enable = kOn, .thresh = -20, .ratio = 3, .gain = 3, .attack = 10, .release = 150,
                .mode = kModeVintage})
        .Strip(HighPassAt(50)),
    Row("Hi-hats - Cymbals v4")
        .Eq(1, kEqHighpass, 300, 1, 0)
        .Eq(2, kEqParametric, 700, 1.5f, -3)
        .Eq(3, kEqParametric, 3500, 1, -2)
        .Eq(4, kEqHighShelf, 10000, 1, 3)
        .Comp1({.enable = kOn, .knee = kKneeSoft, .thresh = -20, .ratio = 2, .gain = 1, .attack = 5,
                .release = 80, .mode = kModeClean}),

    // The v4 collection: guitars and bass
    Row("Acoustic Guitar  v4")
        .Eq(1, kEqHighpass, 80, 1, 0)
        .Eq(2, kEqParametric, 200, 1.5f, -3)
        .Eq(3, kEqParametric, 2500, 1.5f, 2)
        .Eq(4, kEqHighShelf, 10000, 1, 3)
        .Comp1({.enable = kOn, .knee = kKneeSoft, .thresh = -20, .ratio = 3, .gain = 3, .attack = 15,
                .release = 150, .mode = kModeCleanRms}),
    Row("Acoustic Gtr 2")
        .Eq(1, kEqHighpass, 100, 1, 0)
        .Eq(2, kEqParametric, 300, 1.2f, -4)
        .Eq(3, kEqParametric, 5000, 1.5f, 2)
        .Eq(4, kEqVintageHighShelf, 12000, 1, 3)
        .Comp1({.enable = kOn, .thresh = -22, .ratio = 4, .gain = 4, .attack = 8, .release = 120,
                .mode = kModeVintageWarm}),
    Row("Bass v4")
        .Eq(1, kEqLowShelf, 80, 1, 2)
        .Eq(2, kEqParametric, 250, 1.5f, -2)
        .Eq(3, kEqParametric, 900, 1, 2)
        .Band(4, {.enable = kBandOff})
        .Comp1({.enable = kOn, .thresh = -20, .ratio = 4, .gain = 4, .attack = 15, .release = 120,
                .mode = kModeVintageRms})
        .Strip(HighPassAt(30)),
    Row("Bass - Acoustic v4")
        .Eq(1, kEqParametric, 90, 1, 2)
        .Eq(2, kEqParametric, 200, 1.5f, -3)
        .Eq(3, kEqParametric, 1500, 1.5f, 2)
        .Band(4, {.enable = kBandOff})
        .Comp1({.enable = kOn, .knee = kKneeSoft, .thresh = -18, .ratio = 3, .gain = 3, .attack = 20,
                .release = 200, .mode = kModeVintageWarm})
        .Strip(HighPassAt(40)),
    Row("Bass - Attack v4")
        .Eq(1, kEqLowShelf, 80, 1, 2)
        .Eq(2, kEqParametric, 300, 1.5f, -3)
        .Eq(3, kEqParametric, 1200, 1, 4)
        .Eq(4, kEqParametric, 3000, 1, 2)
        // The attack opens a gap that lets the pick or finger through.
        .Comp1({.enable = kOn, .thresh = -20, .ratio = 4, .gain = 4, .attack = 30, .release = 100,
                .mode = kModeVintage})
        .Strip(HighPassAt(30)),
    Row("Bass - Attackier v4")
        .Eq(1, kEqLowShelf, 80, 1, 2)
        .Eq(2, kEqParametric, 300, 1.5f, -4)
        .Eq(3, kEqParametric, 1500, 1, 6)
        .Eq(4, kEqParametric, 3500, 1, 4)
        .Comp1({.enable = kOn, .knee = kKneeHard, .thresh = -24, .ratio = 6, .gain = 6, .attack = 40,
                .release = 80, .mode = kModeVintage})
        .Comp2(PeakCatcher(-8, 10))
        .Strip(HighPassAt(30)),

    // The v4 collection: piano, horns, sax
    Row("Piano v4")
        .Eq(1, kEqLowShelf, 100, 1, -1)
        .Eq(2, kEqParametric, 400, 1.5f, -2)
        .Eq(3, kEqParametric, 3000, 1.5f, 1.5f)
        .Eq(4, kEqHighShelf, 10000, 1, 2)
        .Comp1({.enable = kOn, .knee = kKneeSoft, .thresh = -18, .ratio = 2.5f, .gain = 2, .attack = 15,
                .release = 200, .mode = kModeCleanRms}),
    Row("Horns v4")
        .Eq(1, kEqHighpass, 80, 1, 0)
        .Eq(2, kEqParametric, 300, 1.5f, -2)
        .Eq(3, kEqParametric, 1500, 1.5f, -2)
        .Eq(4, kEqHighShelf, 8000, 1, 2)
        .Comp1({.enable = kOn, .thresh = -18, .ratio = 3, .gain = 3, .attack = 10, .release = 120,
                .mode = kModeVintageRms}),
    Row("Sax v4")
        .Eq(1, kEqHighpass, 90, 1, 0)
        .Eq(2, kEqParametric, 400, 1.5f, -2)
        .Eq(3, kEqParametric, 2500, 1.5f, 2)
        .Eq(4, kEqHighShelf, 9000, 1, -1)
        .Comp1({.enable = kOn, .thresh = -20, .ratio = 3, .gain = 3, .attack = 8, .release = 120,
                .mode = kModeVintageWarm}),

    // The v4 collection: voices
    Row("Vocal - Female v4")
        .Eq(1, kEqHighpass, 100, 1, 0)
        .Eq(2, kEqParametric, 250, 1.5f, -2)
        .Eq(3, kEqParametric, 3500, 1.5f, 2)
        .Eq(4, kEqVintageHighShelf, 12000, 1, 3)
        .Comp1({.enable = kOn, .thresh = -22, .ratio = 3.5f, .gain = 4, .attack = 5, .release = 100,
                .mode = kModeVintage})
        .Comp2(DeEsser(7500, -30)),
    Row("Vocal - Male v4")
        .Eq(1, kEqHighpass, 80, 1, 0)
        .Eq(2, kEqParametric, 300, 1.5f, -3)
        .Eq(3, kEqParametric, 3000, 1.5f, 2)
        .Eq(4, kEqHighShelf, 10000, 1, 2)
        .Comp1({.enable = kOn, .thresh = -22, .ratio = 4, .gain = 4, .attack = 5, .release = 100,
                .mode = kModeVintageWarm})
        .Comp2(DeEsser(6000, -30)),
    Row("Voiceover - Female v4")
        .Eq(1, kEqHighpass, 100, 1, 0)
        .Eq(2, kEqParametric, 250, 1.5f, -2)
        .Eq(3, kEqParametric, 4000, 1.5f, 2)
        .Eq(4, kEqHighShelf, 11000, 1, 2)
        .Gate({.enable = kOn, .knee = kKneeSoft, .thresh = -50, .ratio = 3, .attack = 1, .release = 150})
        .Comp1({.enable = kOn, .thresh = -24, .ratio = 4, .gain = 6, .attack = 3, .release = 80,
                .mode = kModeCleanRms})
        .Comp2(DeEsser(7500, -30)),
    Row("Voiceover - Male v4")
        .Eq(1, kEqHighpass, 70, 1, 0)
        .Eq(2, kEqLowShelf, 150, 1, 2)
        .Eq(3, kEqParametric, 3000, 1.5f, 2)
        .Eq(4, kEqHighShelf, 10000, 1, 1)
        .Gate({.enable = kOn, .knee = kKneeSoft, .thresh = -52, .ratio = 3, .attack = 1, .release = 150})
        .Comp1({.enable = kOn, .thresh = -24, .ratio = 4, .gain = 6, .attack = 3, .release = 80,
                .mode = kModeCleanRms})
        .Comp2(DeEsser(6000, -30)),

    // The v4 collection: mixes
    Row("Mix - Dance v4")
        .Eq(1, kEqLowShelf, 60, 1, 2.5f)
        .Eq(2, kEqParametric, 300, 1.5f, -1.5f)
        .Eq(4, kEqHighShelf, 10000, 1, 2)
        .Comp1({.enable = kOn, .thresh = -18, .ratio = 3, .gain = 3, .attack = 20, .release = 100,
                .mode = kModeVintage})
        .Comp2({.enable = kOn, .knee = kKneeHard, .thresh = -6, .ratio = 8, .gain = 1, .attack = 1,
                .release = 40, .mode = kModeClean, .look = kLook2Ms}),
    Row("Mix - Rock v4")
        .Eq(1, kEqLowShelf, 80, 1, 1.5f)
        .Eq(3, kEqParametric, 2500, 1.5f, 1.5f)
        .Eq(4, kEqHighShelf, 10000, 1, 1.5f)
        .Comp1({.enable = kOn, .thresh = -20, .ratio = 3, .gain = 3, .attack = 15, .release = 120,
                .mode = kModeVintageWarm})
        .Comp2(PeakCatcher(-6, 8)),
    Row("Master Plug v4")
        .Eq(1, kEqLowShelf, 40, 1, 0.5f)
        .Band(2, {.enable = kBandOff})
        .Band(3, {.enable = kBandOff})
        .Eq(4, kEqHighShelf, 14000, 1, 1)
        .Comp1({.enable = kOn, .knee = kKneeSoft, .thresh = -12, .ratio = 1.5f, .gain = 1, .attack = 50,
                .release = 300, .mode = kModeCleanRms, .look = kLook2Ms}),
    Row("10 Band EQ v4")
        // Ten flat bells an octave apart, ready to be pulled up or down like a graphic EQ.
        .Eq(1, kEqParametric, 31, 1, 0)
        .Eq(2, kEqParametric, 63, 1, 0)
        .Eq(3, kEqParametric, 125, 1, 0)
        .Eq(4, kEqParametric, 250, 1, 0)
        .Eq(5, kEqParametric, 500, 1, 0)
        .Eq(6, kEqParametric, 1000, 1, 0)
        .Eq(7, kEqParametric, 2000, 1, 0)
        .Eq(8, kEqParametric, 4000, 1, 0)
        .Eq(9, kEqParametric, 8000, 1, 0)
        .Eq(10, kEqParametric, 16000, 1, 0),
    Row("The Works v4")
        // Every section in use: a starting point that shows the whole strip.
        .Eq(1, kEqLowShelf, 80, 1, 2)
        .Eq(2, kEqParametric, 300, 1.5f, -2)
        .Eq(3, kEqParametric, 2500, 1.5f, 2)
        .Eq(4, kEqHighShelf, 10000, 1, 2)
        .Eq(5, kEqNotch, 60, 0.1f, 0)
        .Gate({.enable = kOn, .knee = kKneeSoft, .thresh = -50, .ratio = 4, .attack = 0.5f, .release = 150})
        .Comp1({.enable = kOn, .thresh = -20, .ratio = 3, .gain = 3, .attack = 10, .release = 120,
                .mode = kModeVintageWarm})
        .Comp2(PeakCatcher(-8, 10))
        .Strip({.bwLoEnable = kOn, .bwLoFreq = 18000, .bwHiEnable = kOn, .bwHiFreq = 30}),
    Row("Xtreme Beat v4")
        .Eq(1, kEqResonantLowShelf, 70, 1.5f, 8)
        .Eq(2, kEqParametric, 400, 1, -6)
        .Eq(3, kEqParametric, 3000, 1, 5)
        .Eq(4, kEqResonantHighShelf, 9000, 1.5f, 6)
        .Gate({.enable = kOn, .knee = kKneeHard, .thresh = -30, .ratio = 20, .attack = 0.1f, .release = 60})
        .Comp1({.enable = kOn, .knee = kKneeHard, .thresh = -34, .ratio = 20, .gain = 14, .attack = 1,
                .release = 40, .mode = kModeVintageWarm})
        .Comp2(PeakCatcher(-4, 30))
        .Strip({.outputLevel = -3}),
    Row("Xtreme Vocals v4")
        .Eq(1, kEqHighpass, 150, 1, 0)
        .Eq(2, kEqParametric, 300, 1, -5)
        .Eq(3, kEqParametric, 2500, 0.8f, 6)
        .Eq(4, kEqResonantHighShelf, 8000, 1, 6)
        .Comp1({.enable = kOn, .knee = kKneeHard, .thresh = -34, .ratio = 15, .gain = 14, .attack = 0.5f,
                .release = 50, .mode = kModeVintage})
        .Comp2(DeEsser(6500, -24))
        .Strip({.outputLevel = -3}),
    Row("What Dynamics? v4")
        // Two compressors in a row flatten everything that is left.
        .Comp1({.enable = kOn, .knee = kKneeHard, .thresh = -40, .ratio = 20, .gain = 18, .attack = 0.5f,
                .release = 50, .mode = kModeVintageRms})
        .Comp2({.enable = kOn, .knee = kKneeHard, .thresh = -12, .ratio = 50, .gain = 4, .attack = 0.1f,
                .release = 30, .mode = kModeClean, .look = kLook5Ms})
        .Strip({.outputLevel = -6}),
    Row("Noise Filter v4")
        // Mains hum at 60 Hz and its first harmonic, rumble and hiss out of the band, and a
        // soft expander under the noise floor.
        .Eq(1, kEqNotch, 60, 0.1f, 0)
        .Eq(2, kEqNotch, 120, 0.1f, 0)
        .Band(3, {.enable = kBandOff})
        .Band(4, {.enable = kBandOff})
        .Gate({.enable = kOn, .knee = kKneeSoft, .thresh = -55, .ratio = 3, .attack = 1, .release = 200,
               .mode = kModeCleanRms})
        .Strip({.bwLoEnable = kOn, .bwLoFreq = 12000, .bwHiEnable = kOn, .bwHiFreq = 60}),
    Row("Telephone v4")
        .Eq(1, kEqParametric, 1500, 1, 4)
        .Band(2, {.enable = kBandOff})
        .Band(3, {.enable = kBandOff})
        .Band(4, {.enable = kBandOff})
        .Comp1({.enable = kOn, .thresh = -20, .ratio = 4, .gain = 4, .attack = 5, .release = 80,
                .mode = kModeClean})
        .Strip({.bwLoEnable = kOn, .bwLoFreq = 3400, .bwHiEnable = kOn, .bwHiFreq = 400}),
    Row("Telephone - Screaming v4")
        .Eq(1, kEqParametric, 2000, 0.7f, 10)
        .Band(2, {.enable = kBandOff})
        .Band(3, {.enable = kBandOff})
        .Band(4, {.enable = kBandOff})
        .Comp1({.enable = kOn, .knee = kKneeHard, .thresh = -30, .ratio = 20, .gain = 12, .attack = 0.5f,
                .release = 40, .mode = kModeVintageWarm})
        .Strip({.bwLoEnable = kOn, .bwLoFreq = 3000, .bwHiEnable = kOn, .bwHiFreq = 500, .outputLevel = -6}),
};
// Keeps the literal row count and kKvFactoryPresetCount equal. MakeTable reads kRows[row] for
// every row below kKvFactoryPresetCount, so a shorter list would be read out of bounds, and a
// longer one would leave rows out of the table.
static_assert(std::size(kRows) == kKvFactoryPresetCount);

// Runs at compile time because it initializes a constinit variable. Each entry receives a copy of
// the name and a pointer to its row's values in kRows, so no parameter array is copied a second
// time.
constexpr std::array<VnFactoryPreset, kKvFactoryPresetCount> MakeTable() {
  // The table starts value-initialized, and the loop then sets the name and values of each entry.
  std::array<VnFactoryPreset, kKvFactoryPresetCount> table{};
  // Walks the rows in order, so table entry i corresponds to kRows[i].
  for (int row = 0; row < kKvFactoryPresetCount; ++row) {
    // Every row in kRows is built from a string literal, so the name is null-terminated and the
    // length loop below ends.
    const char* name = kRows[row].Name();
    // Counts the characters before the terminating null by hand, with a loop that can run in
    // constant evaluation. For example, "Default" gives a length of 7.
    int length = 0;
    while (name[length]) ++length;
    // A name that does not fit stops the build here.
    if (length >= kFactoryPresetNameSize) throw "factory preset name too long";
    // Copies length + 1 characters, including the null. The check above guarantees length + 1 is
    // at most kFactoryPresetNameSize, so a name of exactly kFactoryPresetNameSize characters is
    // rejected because its null would not fit.
    for (int i = 0; i <= length; ++i) table[row].name[i] = name[i];
    // Stores a pointer, not a copy. It points at the values array inside the kRows element, which
    // has static storage, so it is valid for the life of the program.
    table[row].values = kRows[row].ValuesRef().data();
  }
  return table;
}

}  // namespace

// constinit requires MakeTable to run entirely at compile time. The table is therefore filled
// before any code runs, and any code can read it during static initialization without depending on
// initialization order. The throw for an overlong name and any out-of-range index in the builders
// show up as build errors instead of run-time faults.
constinit const std::array<VnFactoryPreset, kKvFactoryPresetCount> gKvFactoryPresets = MakeTable();
