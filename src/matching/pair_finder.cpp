#include "matching/pair_finder.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "analysis/file_probe.h"
#include "analysis/signature/select_signature.h"
#include "matching/pair_compare.h"
#include "matching/stop_latch.h"

namespace tessimar {
namespace {

const TPicInfo& At(const Catalogue& catalogue, std::int32_t index) {
  return catalogue.PicList[static_cast<std::size_t>(index)];
}

// The comparisons count agreeing tokens, which stands for comparing the coefficient arrays only
// for lists that an analysis writes; the cache keeps no others either.
void RequirePossible(const PictureAnalysis& analysis) {
  if (!PossibleSignature(analysis.WaveletCoefsPos, analysis.WaveletCoefsNeg))
    throw std::invalid_argument("the signature lists are not those of an analysis");
}

// The signature's codes, ascending: the order the comparisons and the index read them in.
std::vector<std::uint16_t> SortedCodes(const PictureAnalysis& analysis) {
  RequirePossible(analysis);
  const std::vector<SignatureToken> tokens = TokensOf(analysis);
  std::vector<std::uint16_t> codes;
  codes.reserve(tokens.size());
  for (const SignatureToken token : tokens) codes.push_back(TokenCode(token));
  std::sort(codes.begin(), codes.end());
  return codes;
}

}  // namespace

PairFinder::PairFinder(const Catalogue& catalogue, bool identicalOnly, bool useIndex, std::size_t batchFrom)
    : catalogue_(catalogue),
      identicalOnly_(identicalOnly),
      useIndex_(useIndex),
      batchFrom_(batchFrom),
      copies_(catalogue),
      current_(std::make_unique<CodeBits>()) {}

PairFinder::~PairFinder() = default;

void PairFinder::Add(std::int32_t k, const PictureAnalysis& analysis) {
  CheckNext(k, analysis);
  const TPicInfo& picture = At(catalogue_, k);
  Earlier earlier{.Probe = ProbeDigest(analysis.PreBuffer),
                  .ShapeRatio = ShapeRatio(picture),
                  .Identity = picture.Identity,
                  .Index = k};
  if (useIndex_) copies_.Add(k, earlier.Probe);
  if (!identicalOnly_) {
    const std::vector<std::uint16_t> codes = SortedCodes(analysis);
    // A signature of fewer than 125 tokens can never agree in 125: it is kept as none.
    if (codes.size() >= static_cast<std::size_t>(MatchCount)) {
      earlier.Codes = KeepCodes(codes);
      earlier.CodeCount = static_cast<std::uint16_t>(codes.size());
    }
    if (useIndex_) index_.Add({earlier.Codes, earlier.CodeCount});
  }
  earlier_.push_back(earlier);
}

// What Add refuses, refused before anything is changed.
void PairFinder::CheckNext(std::int32_t k, const PictureAnalysis& analysis) const {
  if (!earlier_.empty() && k <= earlier_.back().Index) throw std::logic_error("pictures are added in catalogue order");
  if (!identicalOnly_) RequirePossible(analysis);
}

bool PairFinder::Submit(std::int32_t k, const PictureAnalysis& analysis, const std::function<bool()>& goOn) {
  CheckNext(k, analysis);
  StopLatch going(goOn);
  auto copy = FindCopy(k, ProbeDigest(analysis.PreBuffer), std::ref(going));
  if (going.Stopped()) return false;
  if (submittedBits_.size() == submitted_.size()) submittedBits_.push_back(std::make_unique<CodeBits>());
  CodeBits& bits = *submittedBits_[submitted_.size()];
  if (!copy && !identicalOnly_) bits.Assign(analysis);
  submitted_.push_back(copy || identicalOnly_ ? Search{.K = k, .Found = copy} : CompareRecent(k, bits));
  Add(k, analysis);
  return true;
}

std::vector<PairFinder::Outcome> PairFinder::Ready() {
  return earlier_.size() >= batchFrom_ && submitted_.size() < BatchSize ? std::vector<Outcome>{} : Finish();
}

std::vector<PairFinder::Outcome> PairFinder::Finish() {
  std::vector<PrefixIndex::Query> queries;
  for (Search& search : submitted_)
    if (!search.Found && search.Older > 0) queries.push_back(IndexQuery(search));
  index_.FindCandidates(queries);
  std::vector<Outcome> outcomes;
  for (const Search& search : submitted_) outcomes.push_back({search.K, search.Found});
  submitted_.clear();
  return outcomes;
}

const std::uint16_t* PairFinder::KeepCodes(const std::vector<std::uint16_t>& codes) {
  if (CodeChunk - chunkUsed_ < codes.size()) {
    codeChunks_.push_back(std::make_unique_for_overwrite<std::uint16_t[]>(CodeChunk));
    chunkUsed_ = 0;
  }
  std::uint16_t* kept = codeChunks_.back().get() + chunkUsed_;
  std::copy(codes.begin(), codes.end(), kept);
  chunkUsed_ += codes.size();
  return kept;
}

bool PairFinder::Comparable(const Earlier& earlier, double shapeRatio, const FileIdentity& identity) const {
  return std::max(shapeRatio, earlier.ShapeRatio) / std::min(shapeRatio, earlier.ShapeRatio) <= MaxShapeQuotient &&
         earlier.Identity != identity;
}

std::optional<TPicturePair> PairFinder::FindMatch(std::int32_t k, const PictureAnalysis& analysis,
                                                  const std::function<bool()>& goOn) {
  if (!identicalOnly_) RequirePossible(analysis);
  StopLatch going(goOn);
  // An exact copy outranks a nearer look-alike: a copy is always reported as a copy.
  if (auto copy = FindCopy(k, ProbeDigest(analysis.PreBuffer), std::ref(going))) return copy;
  if (identicalOnly_ || going.Stopped()) return std::nullopt;
  current_->Assign(analysis);
  Search search = CompareRecent(k, *current_);
  if (search.Older > 0) index_.FindCandidates(std::array{IndexQuery(search)});
  return search.Found;
}

// The nearest earlier file with the same bytes as picture k. Only equal probes call for the byte
// comparison.
std::optional<TPicturePair> PairFinder::FindCopy(std::int32_t k, std::uint64_t probe,
                                                 const std::function<bool()>& goOn) {
  const TPicInfo& picture = At(catalogue_, k);
  const double shapeRatio = ShapeRatio(picture);
  auto comparable = [&](std::uint32_t entry) { return Comparable(earlier_[entry], shapeRatio, picture.Identity); };
  if (useIndex_) {
    const auto entry = copies_.Find(k, probe, comparable, goOn);
    if (!entry) return std::nullopt;
    return TPicturePair{earlier_[*entry].Index, k, 100};
  }
  const std::string path = catalogue_.FullPath(k);
  for (auto entry = static_cast<std::uint32_t>(earlier_.size()); entry-- > 0;) {
    const std::int32_t index = earlier_[entry].Index;
    if (comparable(entry) && earlier_[entry].Probe == probe && FilesEqual(path, catalogue_.FullPath(index), goOn))
      return TPicturePair{index, k, 100};
  }
  return std::nullopt;
}

// The comparisons jump from one earlier signature to another: fetching the next ones early hides
// the wait for memory, most of the cost of a comparison once there are many.
void PairFinder::Prefetch(std::uint32_t entry) const {
  const Earlier& earlier = earlier_[entry];
  const std::uint16_t* codes = earlier.Codes;
  // A comparison that gives up reads the first 130 to 150 codes.
  for (std::size_t offset = 0; offset < 160 && offset < earlier.CodeCount; offset += 32)
    __builtin_prefetch(codes + offset);
}

std::optional<TPicturePair> PairFinder::Verify(std::uint32_t entry, const Search& search) const {
  const Earlier& earlier = earlier_[entry];
  if (earlier.CodeCount < MatchCount || !Comparable(earlier, search.ShapeRatio, search.Identity)) return std::nullopt;
  const int count = CompactAgreementCount({earlier.Codes, earlier.CodeCount}, *search.Bits, MatchCount);
  if (count < MatchCount) return std::nullopt;
  return TPicturePair{earlier.Index, search.K, *SimilarityOfScore(AgreementScore(count))};
}

// Picture k's search for the nearest earlier picture whose signature agrees with bits in 125 tokens
// or more, as far as the newest earlier pictures go. Without the index every earlier picture is
// compared, newest first. With it only the newest RecentFirst are: in a run of look-alikes (a burst,
// a time-lapse) the match is among them, where the index would gather nearly every earlier picture
// of the run as a candidate. Comparing a picture that is no candidate finds no match, so the order
// stays the plain scan's.
PairFinder::Search PairFinder::CompareRecent(std::int32_t k, const CodeBits& bits) const {
  const TPicInfo& picture = At(catalogue_, k);
  Search search{.K = k, .ShapeRatio = ShapeRatio(picture), .Identity = picture.Identity, .Bits = &bits};
  const std::size_t older = useIndex_ && earlier_.size() > RecentFirst ? earlier_.size() - RecentFirst : 0;
  for (std::size_t entry = earlier_.size(); entry-- > older && !search.Found;) {
    if (entry >= older + PrefetchDistance) Prefetch(static_cast<std::uint32_t>(entry - PrefetchDistance));
    search.Found = Verify(static_cast<std::uint32_t>(entry), search);
  }
  if (!search.Found) search.Older = static_cast<std::uint32_t>(older);
  return search;
}

// The rest of search, through the index: its candidates compared in full, nearest first.
PrefixIndex::Query PairFinder::IndexQuery(Search& search) const {
  return {search.Bits->Codes(), search.Older, [this, &search](std::span<const std::uint32_t> candidates) {
            for (std::size_t i = 0; i < candidates.size() && !search.Found; ++i) {
              if (i + PrefetchDistance < candidates.size()) Prefetch(candidates[i + PrefetchDistance]);
              search.Found = Verify(candidates[i], search);
            }
            return search.Found.has_value();
          }};
}

}  // namespace tessimar
