#pragma once

// The store-review prompt. Until the review dialog exists, asking for it shows nothing; the
// requests are counted.
class ReviewPopup {
public:
    static void DoShowReviewPopup() { ++requests; }
    static inline int requests = 0;
};
