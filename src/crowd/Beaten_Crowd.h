#pragma once
// When a leader falls at an opponent's touch. An empty crowd leaves its leader to the first opponent that
// reaches it; in the round's showdown, with an overrun share above 0, so does a crowd that is at most
// that share of the crowd whose leader or follower touches it: a handful of followers cannot shield their
// leader from hundreds. (Before the showdown only an empty crowd is beaten, so an early snowball does not
// end a newcomer's round in its first seconds.) Nothing here removes anyone; the contact rules ask it
// before they finish a leader off.

/// OWN and TOUCHING are follower counts; SHARE is the authored overrun share (0: only an empty crowd).
[[nodiscard]] inline bool Crowd_Beaten(int own, int touching, float share) {
    return own <= 0 || static_cast<float>(own) <= share * static_cast<float>(touching);
}
