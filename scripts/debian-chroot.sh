#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# Runs a command of this project on another Debian release, in a chroot of that release:
#   scripts/debian-chroot.sh 12|13 [--bring FOLDER] COMMAND [ARGUMENT...]
# for example `scripts/debian-chroot.sh 13 scripts/test.sh`. With --bring, the chroot's FOLDER
# (say build/debian) is copied to FOLDER-debNN here once the command has succeeded.
# The chroot is made with mmdebstrap from the mirror that apt already uses (with apt's own proxy
# and date settings), kept in /var/cache/tarvesco/ and made again once it is a week old. The
# working tree (tracked and new files, not build/) is copied to /root/tarvesco in it, with a
# repository at this commit, and the build folders of earlier runs stay there; the command runs
# as root with a clean environment, LANG unset, as a chroot or a CI machine without a locale
# runs it. What it builds is under /var/cache/tarvesco/<release>/root/tarvesco/ afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

usage="usage: scripts/debian-chroot.sh 12|13 [--bring FOLDER] COMMAND [ARGUMENT...]"
case ${1:-} in
    12 | bookworm) release=12 codename=bookworm ;;
    13 | trixie) release=13 codename=trixie ;;
    *) echo "$usage" >&2; exit 2 ;;
esac
shift
bring=
if [ "${1:-}" = --bring ]; then
    bring=${2:?$usage}
    shift 2
fi
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "error: a chroot needs root" >&2; exit 1; }

root=/var/cache/tarvesco/$codename
max_age_days=7

# The mirrors of the running system's suites, which carry the other release too.
# shellcheck disable=SC2016 # apt-get's own fields, not shell
sites=$(apt-get indextargets --format '$(RELEASE) $(SITE)' 2>/dev/null | sort -u)
mirror=$(awk '$1 !~ /-/ { print $2; exit }' <<<"$sites")
security=$(awk '$1 ~ /-security$/ { print $2; exit }' <<<"$sites")
[ -n "$mirror" ] || { echo "error: apt's sources name no Debian suite to take a mirror from" >&2; exit 1; }

make_chroot() {
    local sources=("deb $mirror $codename main" "deb $mirror $codename-updates main")
    [ -n "$security" ] && sources+=("deb $security $codename-security main")
    # How apt reaches the mirror here: its proxy, and whether it checks the dates of the lists.
    local options=()
    local line
    while IFS= read -r line; do
        options+=(--aptopt="$line")
    done < <(apt-config dump | grep -E '^Acquire::(https?::Proxy|Check-Valid-Until|Check-Date|Retries) ')
    echo "Making a Debian $codename chroot in $root (mmdebstrap, from $mirror)"
    rm -rf "$root.new"
    # mmdebstrap takes the target's absolute path, which needs its parent folder to exist.
    mkdir -p "$(dirname "$root")"
    mmdebstrap --quiet --variant=minbase --include=git,ca-certificates "${options[@]}" \
        "$codename" "$root.new" "${sources[@]}"
    rm -rf "$root"
    mv "$root.new" "$root"
}

scripts/setup.sh chroot
made=$root/.tarvesco-made
if [ ! -f "$made" ] || [ -n "$(find "$made" -mtime +$max_age_days)" ]; then
    [ -d "$root" ] && echo "The $codename chroot in $root is older than $max_age_days days"
    make_chroot
    touch "$made"
fi

mounts=()
unmount_all() {
    local index
    for ((index = ${#mounts[@]} - 1; index >= 0; index--)); do
        umount -R "${mounts[index]}" 2>/dev/null || umount -lR "${mounts[index]}" 2>/dev/null || true
    done
}
trap unmount_all EXIT
mount_in() {
    [ -e "$root$2" ] || mkdir -p "$root$2"
    mount "${@:3}" "$1" "$root$2"
    mounts+=("$root$2")
}
mount_in proc /proc -t proc
mount_in sysfs /sys -t sysfs
mount_in /dev /dev --rbind
mount_in tmpfs /run -t tmpfs
# The emulation of 32-bit programs is registered with the kernel, which the chroot shares: an
# entry that an outer command (.ci/run) registered is seen there too, used, and left to it.
if [ -f /proc/sys/fs/binfmt_misc/register ]; then
    mount_in binfmt_misc /proc/sys/fs/binfmt_misc -t binfmt_misc
fi
mount_in tmpfs /tmp -t tmpfs
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

# The sources as they are in this working tree, without what git ignores; the copy's build
# folders stay between runs. Files are compared by their content and those copied are dated
# now, not as here: a file changed here while the copy's last build ran would else be older than
# what that build made from its earlier content, and never built again.
copy=$root/root/tarvesco
mkdir -p "$copy"
rsync -rlpgoD --checksum --delete --filter=':- .gitignore' --exclude=/build --exclude=/.git \
    ./ "$copy/"
# A repository of its own, at this commit, whose index lists the files this one tracks (as
# scripts/package.sh asks it), whether .git here is a folder or, in a worktree, a pointer.
[ -d "$copy/.git" ] || git init -q "$copy"
git -C "$copy" fetch -q "$PWD" HEAD
git -C "$copy" update-ref --no-deref HEAD FETCH_HEAD
git -C "$copy" read-tree HEAD

echo "== in the Debian $codename chroot ($(cat "$root/etc/debian_version")), LANG unset: $*"
# shellcheck disable=SC2016 # expanded by the inner shell
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    TERM="${TERM:-dumb}" CI="${CI:-}" ${SOURCE_DATE_EPOCH:+SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH} \
    ${TARVESCO_EMULATION_OWNER:+TARVESCO_EMULATION_OWNER=$TARVESCO_EMULATION_OWNER} \
    bash -c 'cd /root/tarvesco && exec "$@"' debian-chroot "$@"
if [ -n "$bring" ]; then
    rm -rf "$bring-deb$release"
    cp -a "$root/root/tarvesco/$bring" "$bring-deb$release"
    echo "brought: $bring-deb$release"
fi
