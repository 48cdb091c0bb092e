#pragma once
// Tells when files change on disk: written, replaced, made or deleted,
// whoever did it. Changes are told on the user-interface thread from the
// message loop, once for each burst of them.
#include <memory>
#include <vector>

#include "vcl/Components.h"

namespace vcl {

class TFileWatcher : public TComponent {
 public:
  explicit TFileWatcher(TComponent* owner);
  ~TFileWatcher() override;

  // The files watched from now on, in place of the ones before; a file
  // that does not exist yet is watched for its making.
  void SetFiles(const std::vector<AnsiString>& files);
  const std::vector<AnsiString>& Files() const { return files_; }
  // Compares each file with what it was when last looked at; fires
  // OnChange when one differs. The message loop does this when the
  // system reports a change in a watched file or its folder.
  void CheckFiles();
  TNotifyEvent OnChange;

 private:
  struct Seen;
  struct Watch;
  std::vector<AnsiString> files_;
  std::vector<Seen> seen_;
  std::unique_ptr<Watch> watch_;
  void Rewatch();
};

}  // namespace vcl
