#!/usr/bin/env bash
# Fetches the kernel of the throw-away guest that runs 32-bit programs on
# machines whose own kernel runs none (scripts/guest.sh): Debian's amd64
# kernel, unpacked from its package without installing it, and the modules the
# guest needs to mount this machine's files and its own disk. They go into
# CACHE (default /var/cache/clipfx/guest) as vmlinuz and modules/NN-NAME.ko,
# numbered in the order they must be inserted, with their names in
# modules.list. Does nothing when CACHE has them.
#   guest-kernel.sh [CACHE]
set -euo pipefail

cache=${1:-/var/cache/clipfx/guest}

# In dependency order: the package lists no module dependencies. The disk's
# file system checksums its metadata with crc32c, which the kernel would
# otherwise load on demand.
modules=(virtio_ring virtio virtio_pci_legacy_dev virtio_pci_modern_dev virtio_pci
    netfs fscache 9pnet 9pnet_virtio 9p overlay
    virtio_blk crc16 crc32c_generic mbcache jbd2 ext4)
if [[ -f $cache/vmlinuz && "$(cat "$cache/modules.list" 2>/dev/null)" == "${modules[*]}" ]]; then
    exit 0
fi

package=$(apt-cache depends linux-image-amd64 | sed -n 's/^ *Depends: \(linux-image-.*\)/\1/p' | head -n1)
[[ -n $package ]] || { echo "guest-kernel.sh: no kernel package for linux-image-amd64" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "fetching the guest kernel: $package"
(cd "$work" && apt-get download -q -o APT::Sandbox::User=root "$package")
dpkg-deb -x "$work"/*.deb "$work/root"

mkdir -p "$work/cache/modules"
cp "$work"/root/boot/vmlinuz-* "$work/cache/vmlinuz"
for i in "${!modules[@]}"; do
    module=$(find "$work/root/lib/modules" -name "${modules[i]}.ko")
    [[ -n $module ]] || { echo "guest-kernel.sh: $package has no module ${modules[i]}" >&2; exit 1; }
    cp "$module" "$work/cache/modules/$(printf '%02d' "$i")-${modules[i]}.ko"
done
echo "${modules[*]}" >"$work/cache/modules.list"
mkdir -p "$(dirname "$cache")"
rm -rf "$cache"
mv "$work/cache" "$cache"
