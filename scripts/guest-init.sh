#!/bin/busybox sh
# The init of the throw-away guest that scripts/guest.sh starts. It mounts
# this machine's files read-only under a writable layer in memory, its own
# empty /tmp and the shared folder writable at its own path, runs the job
# there, leaves its output and exit status in the job folder and powers off.
/bin/busybox mkdir -p /proc /sys /dev /host /memory /newroot
/bin/busybox --install -s /bin
export PATH=/bin

fail() {
    echo "guest: $*"
    poweroff -f
}

mount -t proc proc /proc
mount -t devtmpfs dev /dev
for module in /modules/*.ko; do
    insmod "$module" || fail "cannot insert $module"
done
. /job

nine="trans=virtio,version=9p2000.L,msize=524288"
mount -t 9p -o "$nine,ro,cache=loose" root /host || fail "cannot mount the machine's files"
mount -t tmpfs memory /memory
mkdir /memory/upper /memory/work
mount -t overlay overlay -o lowerdir=/host,upperdir=/memory/upper,workdir=/memory/work /newroot ||
    fail "cannot lay a writable layer over the machine's files"
mount -t tmpfs tmp /newroot/tmp
mkdir -p "/newroot$shared"
mount -t 9p -o "$nine,cache=loose" shared "/newroot$shared" || fail "cannot mount $shared"
mount -t proc proc /newroot/proc
mount -t sysfs sys /newroot/sys
mount -t devtmpfs dev /newroot/dev
mkdir -p /newroot/dev/pts /newroot/dev/shm
mount -t devpts devpts /newroot/dev/pts
mount -t tmpfs shm /newroot/dev/shm

echo "guest: running"
chroot /newroot /bin/bash "$job/command" >"/newroot$job/out" 2>"/newroot$job/err"
echo $? >"/newroot$job/status"

# What the job left running gets a moment to save its state and end.
kill -TERM -1
sleep 1
sync
poweroff -f
