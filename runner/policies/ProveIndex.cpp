#include "runner/policies/ProveIndex.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string_view>

#include "common/NamazuIndex.h"
#include "platform/Error.h"
#include "platform/PathText.h"

namespace runner {

namespace {

namespace namazu = common::namazu;
namespace path = platform::path;

// A document by the hash of its name: a million names take 8 MB, not a hundred. Two names of
// one hash among a million come once in ten million indexes.
using Hash = std::uint64_t;
using Hashes = std::vector<Hash>;

Hash HashOf(std::string_view name) {
  return std::hash<std::string_view>{}(name);
}

// The documents of an index folder, sorted: those registered and not marked deleted (a mark
// takes away one registration of its name), and the marked ones.
struct Registered {
  Hashes live;
  Hashes marked;
};

Registered ReadRegistered(platform::FileSystem& fs, const std::string& folder) {
  Registered documents;
  Hashes names;
  namazu::ForEachDocumentName(fs, folder, [&](std::string_view name, bool deleted) {
    (deleted ? documents.marked : names).push_back(HashOf(name));
  });
  std::sort(names.begin(), names.end());
  std::sort(documents.marked.begin(), documents.marked.end());
  std::set_difference(names.begin(), names.end(), documents.marked.begin(), documents.marked.end(),
                      std::back_inserter(documents.live));
  documents.marked.erase(std::unique(documents.marked.begin(), documents.marked.end()),
                         documents.marked.end());
  return documents;
}

Hashes Without(const Hashes& all, const Hashes& less) {
  Hashes rest;
  std::set_difference(all.begin(), all.end(), less.begin(), less.end(), std::back_inserter(rest));
  return rest;
}

Hashes Both(const Hashes& a, const Hashes& b) {
  Hashes both;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
  return both;
}

// The first names in `folders`' NMZ.r, in their order, whose hash is one of `wanted`.
std::vector<std::string> FirstNames(platform::FileSystem& fs,
                                    const std::vector<std::string>& folders, const Hashes& wanted) {
  std::vector<std::string> names;
  std::set<std::string, std::less<>> seen;
  for (const std::string& folder : folders) {
    if (names.size() == IndexProof::kNamed) break;
    namazu::ForEachDocumentName(fs, folder, [&](std::string_view name, bool deleted) {
      if (deleted || names.size() == IndexProof::kNamed || seen.count(name) > 0) return;
      if (!std::binary_search(wanted.begin(), wanted.end(), HashOf(name))) return;
      seen.emplace(name);
      names.emplace_back(name);
    });
  }
  return names;
}

void Find(platform::FileSystem& fs, IndexProof::Finding& finding, std::uint64_t count,
          const std::vector<std::string>& folders, const Hashes& which) {
  finding.count = count;
  if (count > 0) finding.first = FirstNames(fs, folders, which);
}

void Prove(platform::FileSystem& fs, const IndexToProve& what, IndexProof& proof) {
  const std::vector<std::string> index = {what.index};

  // Every document registered once, and NMZ.t of the same count.
  const Registered held = ReadRegistered(fs, what.index);
  Hashes doubled;
  for (std::size_t i = 1; i < held.live.size(); ++i)
    if (held.live[i] == held.live[i - 1] && (doubled.empty() || doubled.back() != held.live[i]))
      doubled.push_back(held.live[i]);
  proof.registered = held.live.size();
  const std::optional<namazu::Documents> dated = namazu::CountDocuments(fs, what.index);
  if (!dated) {
    proof.unreadable = path::FolderKey(what.index) + "\\NMZ.t";
    return;
  }
  proof.dated = dated->dated;
  Find(fs, proof.doubled, doubled.size(), index, doubled);
  proof.groupsTold = what.groupsTell;
  if (!what.groupsTell) return;

  // The documents of the merged groups, each once, less those that the final run deleted.
  Hashes groups;
  for (const std::string& group : what.groups) {
    const Hashes live = ReadRegistered(fs, group).live;
    groups.insert(groups.end(), live.begin(), live.end());
  }
  std::sort(groups.begin(), groups.end());
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  proof.fromGroups = groups.size();
  if (!what.log.empty()) {
    const namazu::RunFigures figures = namazu::FiguresOfRun(fs, what.log);
    proof.added = figures.added;
    proof.deleted = figures.deleted;
  }
  Hashes present = held.live;
  present.erase(std::unique(present.begin(), present.end()), present.end());
  const Hashes gone = Without(groups, present);
  // A document of a group may be gone only as marked deleted, and no more of them than the run
  // says it deleted.
  const Hashes deletedByRun = Both(gone, held.marked);
  Hashes missing = Without(gone, held.marked);
  std::uint64_t missingCount = missing.size();
  if (deletedByRun.size() > proof.deleted) {
    missingCount += deletedByRun.size() - proof.deleted;
    missing = gone;
  }
  Find(fs, proof.missing, missingCount, what.groups, missing);

  // Documents of no group: the final run's own, as many as its log says it added at most.
  // (A document it updated is deleted and added again under its name: counted, not new.)
  const Hashes fresh = Without(present, groups);
  if (fresh.size() > proof.added)
    Find(fs, proof.unexpected, fresh.size() - proof.added, index, fresh);
}

}  // namespace

IndexProof ProveIndex(platform::FileSystem& fs, const IndexToProve& what) {
  IndexProof proof;
  try {
    Prove(fs, what, proof);
  } catch (const platform::Error& error) {
    proof.unreadable = error.what();
  }
  return proof;
}

std::vector<IndexToProve> IndexesOfMergeJobs(const JobList& jobs) {
  std::map<std::string, const common::MergeStep*> madeBy;
  for (const Job& job : jobs.jobs)
    if (job.step) madeBy[path::FolderIdentity(job.step->result)] = &*job.step;
  std::vector<IndexToProve> indexes;
  for (const Job& job : jobs.jobs) {
    if (!job.rest || job.rest->part == 0) continue;
    IndexToProve what;
    what.index = job.rest->folder;
    // The folders no step makes, on the way to the result the part takes.
    std::vector<std::string> pending;
    std::set<std::string> seen;  // a script edited into a loop ends too
    if (!job.rest->copied.empty()) pending.push_back(job.rest->copied);
    while (!pending.empty()) {
      const std::string folder = pending.back();
      pending.pop_back();
      if (!seen.insert(path::FolderIdentity(folder)).second) continue;
      const auto made = madeBy.find(path::FolderIdentity(folder));
      if (made == madeBy.end()) {
        what.groups.push_back(folder);
        continue;
      }
      for (auto input = made->second->inputs.rbegin(); input != made->second->inputs.rend();
           ++input)
        pending.push_back(*input);
    }
    if (job.rest->run)
      what.log = job.rest->run->logFile.empty() ? job.outputFile : job.rest->run->logFile;
    indexes.push_back(std::move(what));
  }
  if (indexes.empty()) indexes.push_back(IndexOfMergeJobs(jobs));
  return indexes;
}

IndexToProve IndexOfMergeJobs(const JobList& jobs) {
  IndexToProve what;
  what.index = jobs.indexFolder;
  std::set<std::string> made;
  for (const Job& job : jobs.jobs)
    if (job.step) made.insert(path::FolderIdentity(job.step->result));
  std::set<std::string> taken;
  for (const Job& job : jobs.jobs) {
    if (job.step) {
      for (const std::string& input : job.step->inputs)
        if (made.count(path::FolderIdentity(input)) == 0 &&
            taken.insert(path::FolderIdentity(input)).second)
          what.groups.push_back(input);
    }
    if (!job.rest) continue;
    if (made.empty() && !job.rest->copied.empty() &&
        !path::SameFolder(job.rest->copied, jobs.indexFolder))
      what.groups.push_back(job.rest->copied);
    if (job.rest->run)
      what.log = job.rest->run->logFile.empty() ? job.outputFile : job.rest->run->logFile;
  }
  return what;
}

}  // namespace runner
