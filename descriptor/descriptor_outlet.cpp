#include "descriptor/descriptor_outlet.h"

#include "platform/file_system.h"

namespace pixanote {

void DescriptorWriter::Take(const ConversionOptions& options,
                            const ComposedDescriptor& descriptor) {
    // Only a file counts as an existing descriptor, and a link counts as what it leads to: a
    // link to a file is kept; a folder of that name is no reason to skip, and replacing it then
    // fails with "Cannot create file"; a dangling link, or one to a folder, is replaced.
    if (!options.Overwrite && fs::IsExistingFile(descriptor.descriptor))
        return;
    // The descriptor's name comes from the tree being scanned, which may come from anywhere:
    // a link of that name must not steer the write to a file outside it.
    fs::ReplaceFile(descriptor.descriptor, descriptor.text, fs::AtLink::ReplaceLink);
}

}  // namespace pixanote
