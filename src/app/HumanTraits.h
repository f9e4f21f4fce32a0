#pragma once
// HumanTraits: the figures of a person's play that the human player model
// draws from: how soon a person reacts, how fast and how precisely a thumb
// moves on a phone's screen, how often a person re-plans, how long taps and
// re-presses take and how often a person hesitates or lets go too early.
// docs/levels.md says where each figure comes from.
//
// Times are seconds; lengths on the screen are millimetres of a phone about
// 70 mm wide, turned into pixels by the screen's width.

namespace App {

struct HumanTraits {
    // Reaction time of a decision: log-normal, this median and this spread of
    // its logarithm (0.2: about 0.05 s either side), kept within the bounds.
    double reactionMedian = 0.25;
    double reactionLogSpread = 0.2;
    double reactionShortest = 0.15;
    double reactionLongest = 0.6;
    // Choosing which of n mobs to meet costs this much more per bit of
    // log2(n + 1), paid when the mob to meet changes.
    double choiceSecondsPerBit = 0.15;
    // A person looks and re-plans at intervals drawn between these.
    double lookIntervalShortest = 0.2;
    double lookIntervalLongest = 0.3;
    // Movement time of the thumb: a + b log2(A / We + 1) with We the effective
    // width of where it lands (4.133 times the spread of its end point).
    double fittsIntercept = 0.1;
    double fittsSecondsPerBit = 0.14;
    // Where it lands: the finger's own spread, and a spread that grows with the
    // distance moved as in a quick move of this index of difficulty (bits).
    double fingerSpreadMm = 1.5;
    double quickMoveBits = 2.5;
    // The thumb's top speed along a drag or on its way to the next touch.
    double topSpeedMmPerSecond = 400;
    // A tap's finger stays down this long; after a push the finger comes down
    // again after this long (both drawn between the bounds).
    double tapShortest = 0.08;
    double tapLongest = 0.14;
    double repressShortest = 0.12;
    double repressLongest = 0.22;
    // A release timed to a mob's coming within reach misses that moment by a
    // normal error of this deviation.
    double releaseTimingSpread = 0.04;
    // A deliberate lift follows a press after at least this long.
    double shortestHold = 0.1;
    // Drags the steering point less than this (world units) are not worth a move.
    double deadBand = 0.35;
    // Now and then a decision waits a while before it is carried out.
    double hesitationChance = 0.06;
    double hesitationShortest = 0.2;
    double hesitationLongest = 0.6;
    // Now and then a mob coming within reach draws a push too early.
    double earlyReleaseChance = 0.06;
    float earlyReleaseReach = 1.6f;  // times the reach the push needs
    // The phone's screen width that the game's screen fills.
    double screenWidthMm = 70;
};

}  // namespace App
