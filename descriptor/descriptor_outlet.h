#pragma once

#include <string>
#include <string_view>

#include "formats/conversion_options.h"
#include "platform/file_system.h"
#include "platform/path_rules.h"

namespace pixanote {

// One descriptor as the writer composed it, before anything is done with it.
struct ComposedDescriptor {
    // Where it goes: the image path less its last four bytes, plus ".texture.txt", reached as the
    // image is (through the walk's folder that holds both, or through its path).
    const fs::Place& descriptor;
    const fs::Place& image;
    std::string_view text;  // the whole text, every line ended by CR LF
    // A 32-bit TGA whose alpha bytes are all 0: described as masked, drawn fully transparent.
    // Tested only when the outlet WantsAlphaAllZero.
    bool alphaAllZero = false;

    const std::string& path() const { return descriptor.path; }
};

// What becomes of the descriptors that MakePixanote composes: written beside their images in
// a normal run, compared with the files there by a check. The image walk, the TGA inspection,
// the JPEG check and the log are the same whichever outlet takes them.
class DescriptorOutlet {
public:
    virtual ~DescriptorOutlet() = default;

    // The descriptor of one image. `options` are those in force at this moment.
    virtual void Take(const ConversionOptions& options, const ComposedDescriptor& descriptor) = 0;
    // The image whose descriptor belongs at descriptorPath cannot be described; `message` is
    // the line the log got for it.
    virtual void Refuse(const fs::Place& image, const std::string& descriptorPath,
                        std::string_view message) = 0;
    // Whether ComposedDescriptor::alphaAllZero is wanted; testing for it costs a normal run
    // time it has no use for.
    virtual bool WantsAlphaAllZero() const { return false; }
    // Whether Take reads the descriptor already beside the image, with these options: then a
    // scan that reads ahead may start reading it in early.
    virtual bool ReadsExistingDescriptors(const ConversionOptions& options) const = 0;
};

// The normal run: saves each descriptor when Overwrite is set or no file of its name exists.
// Throws OperationFailure when it cannot be created or written in full (see fs::ReplaceFile).
class DescriptorWriter final : public DescriptorOutlet {
public:
    void Take(const ConversionOptions& options, const ComposedDescriptor& descriptor) override;
    void Refuse(const fs::Place&, const std::string&, std::string_view) override {}
    // Overwrite compares a descriptor of the new text's size with it before rewriting it.
    bool ReadsExistingDescriptors(const ConversionOptions& options) const override {
        return options.Overwrite;
    }
};

}  // namespace pixanote
