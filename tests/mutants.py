#!/usr/bin/env python3
"""Mutation testing of the sources a change touches: `make mutants`.

Each source file is mutated by universalmutator's rules, a mutant a
change of one line. A mutant that does not compile is not made; one that
compiles to the same code as the original is equivalent; so is one named
in tests/mutants_equivalent.txt, with its reason. Every other mutant is
built into a copy of the tree of its own, incrementally, and the suites
of make check run on it (the unit suites, the fuzz replays, the live and
the platform layer's suites), in this machine's build and then, the unit
suites and fuzz replays, under the sanitizers, until one fails: then it is
killed. The ones that no suite kills are left, and each is reported.

  tests/mutants.py [--base REF] [--sample N | --per-line] [--every FILE]... [--jobs J] [FILE...]
  tests/mutants.py --left

The files are those named, or else those under src/ that differ from
where the branch left REF (main by default), committed or not. --sample takes at most N mutants of
each file, chosen the same way each run, but for the files named by
--every. --per-line takes one mutant of each line that has one to test,
the first in an order chosen the same way each run: every line is tried
in a fraction of the time. The report goes to build/mutants/report.txt, and the mutants
left to build/mutants/left.tsv, in the list's form; --left tries those
alone again, as after a test was added or a mutant named equivalent.
"""
import argparse
import concurrent.futures
import difflib
import filecmp
import json
import os
import queue
import random
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORK = os.path.join(ROOT, 'build', 'mutants')
EQUIVALENT = os.path.join(ROOT, 'tests', 'mutants_equivalent.txt')
TOOL = 'universalmutator==1.14.1'
# What make check runs, and the targets they need.
TARGETS = ['unit_tests', 'outofmemory_test', 'prompt_test', 'live_test', 'platform_posix_test']
SUITES = [['tests/unit_tests'], ['tests/outofmemory_test'], ['tests/prompt_test'],
          ['ctest', '-R', '^Fuzz\\.', '--stop-on-failure', '-Q'], ['tests/live_test'],
          ['tests/platform_posix_test']]
# What make check runs under the sanitizers.
SANITIZED_TARGETS = ['unit_tests', 'outofmemory_test']
SANITIZED_SUITES = [SUITES[0], SUITES[1], SUITES[3]]
# The sanitizers' options, as the sanitize test preset sets them.
SANITIZER_OPTIONS = next(
    preset.get('environment', {})
    for preset in json.load(open(os.path.join(ROOT, 'CMakePresets.json')))['testPresets']
    if preset['name'] == 'sanitize')
# A suite that runs this long on a mutant is taken to hang, which kills it.
SUITE_SECONDS = 120


def run(command, cwd=ROOT, seconds=None, environment=None):
    """The command's exit status; -1 where it ran past the seconds, when it
    is ended with all that it started."""
    child = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, env=environment, start_new_session=True)
    try:
        return child.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        os.killpg(child.pid, signal.SIGKILL)
        child.wait()
        return -1


def tool():
    """universalmutator, pinned, in a virtual environment of its own."""
    venv = os.path.join(WORK, 'venv')
    mutate = os.path.join(venv, 'bin', 'mutate')
    stamp = os.path.join(venv, TOOL)
    if not os.path.exists(stamp):
        shutil.rmtree(venv, ignore_errors=True)
        subprocess.check_call([sys.executable, '-m', 'venv', venv])
        subprocess.check_call([os.path.join(venv, 'bin', 'pip'), 'install', '-q', TOOL])
        open(stamp, 'w').close()
    return mutate


def changedfiles(base):
    # A fresh clone knows the base as the remote's branch. The change is
    # what differs from where it left the base, committed or not.
    for ref in (base, 'origin/' + base):
        if run(['git', 'rev-parse', '--verify', '-q', ref + '^{commit}']) == 0:
            break
    fork = subprocess.check_output(['git', 'merge-base', ref, 'HEAD'], cwd=ROOT, text=True).strip()
    names = subprocess.check_output(['git', 'diff', '--name-only', fork, '--', 'src'], cwd=ROOT,
                                    text=True).split()
    return sorted(n for n in names if n.endswith(('.cpp', '.h')) and os.path.exists(n))


def equivalents():
    """(file, original line, mutant line) of each mutant named equivalent."""
    named = set()
    if not os.path.exists(EQUIVALENT):
        return named
    for line in open(EQUIVALENT, encoding='utf-8'):
        if line.startswith('#') or not line.strip():
            continue
        fields = line.rstrip('\n').split('\t')
        if len(fields) != 4 or not fields[3].strip():
            sys.exit(f'{EQUIVALENT}: a line without its four fields and a reason: {line!r}')
        named.add((fields[0], fields[1].strip(), fields[2].strip()))
    return named


def stale(named):
    """Says each mutant named equivalent whose line stands in its file no
    more, alone or beside the next, so that the list is kept to the code."""
    lines = {}
    for path, before, _ in sorted(named):
        if path == '*':
            continue
        if path not in lines:
            text = open(path, encoding='utf-8').read() if os.path.exists(path) else ''
            each = [line.strip() for line in text.splitlines()]
            lines[path] = set(each) | {' '.join(each[i:i + 2]) for i in range(len(each))}
        if before not in lines[path]:
            print(f'{EQUIVALENT}: no longer in {path}: {before}', flush=True)


class Mutant:
    def __init__(self, path, number, text, original):
        self.path, self.number, self.text = path, number, text
        before, after = original.splitlines(), text.splitlines()
        self.line, self.before, self.after = 0, '', ''
        for tag, i1, i2, j1, j2 in difflib.SequenceMatcher(None, before, after).get_opcodes():
            if tag != 'equal':
                self.line = i1 + 1
                self.before = ' '.join(before[i1:i2]).strip()
                self.after = ' '.join(after[j1:j2]).strip()
                if tag == 'insert':
                    # A line put in is known by the lines on either side.
                    around = [line.strip() for line in before[max(i1 - 1, 0):i1 + 1]]
                    self.before = ' '.join(around)
                    self.after = ' '.join(around[:1] + [self.after] + around[1:])
                break
        self.verdict = None

    def key(self):
        return (self.path, self.before, self.after)

    def described(self):
        return f'{self.path}:{self.line}: {self.before}  ==>  {self.after}'


def mutants(mutate, path):
    out = os.path.join(WORK, 'made', path.replace('/', '_'))
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    source = os.path.join(ROOT, path)
    subprocess.run([mutate, source, 'cpp', '--noCheck', '--mutantDir', out],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    original = open(source, encoding='utf-8').read()
    made = []
    for name in os.listdir(out):
        number = int(name.split('.mutant.')[1].split('.')[0])
        text = open(os.path.join(out, name), encoding='utf-8').read()
        if text != original:
            made.append(Mutant(path, number, text, original))
    return sorted(made, key=lambda m: m.number)


LITERAL = re.compile(r"'(?:\\.|[^'\\])'|\"(?:\\.|[^\"\\])*\"")


def code(line):
    """The line's code: no character or string literal, no comment."""
    return LITERAL.sub('""', line).split('//')[0]


def closesloop(lines, at):
    """Whether lines[at] begins with the brace that closes a loop's body."""
    if at >= len(lines) or not code(lines[at]).lstrip().startswith('}'):
        return False
    depth = 0
    for number in range(at, -1, -1):
        line = code(lines[number])
        if number == at:
            line = line[:line.index('}') + 1]
        for column in range(len(line) - 1, -1, -1):
            depth += {'}': 1, '{': -1}.get(line[column], 0)
            if depth == 0:
                opening = line[:column].strip()
                if not opening and number:
                    opening = code(lines[number - 1]).strip()
                return opening.startswith(('for (', 'for(', 'while (', 'while(', 'do'))
    return False


def blockend(lines, at):
    """The line of the brace that closes the block opened last on lines[at]."""
    depth = 0
    for number in range(at, len(lines)):
        line = code(lines[number])
        start = line.rindex('{') if number == at and '{' in line else 0
        for character in line[start:]:
            depth += {'{': 1, '}': -1}.get(character, 0)
            if depth == 0:
                return number
    return len(lines)


def trailingcontinue(mutant, original):
    """A continue put in as a loop body's last statement, or the last of
    blocks that end it: the body ends there anyway, whatever code the
    compiler makes of it."""
    before, after = original.splitlines(), mutant.text.splitlines()
    at = mutant.line - 1
    if (len(after) != len(before) + 1 or after[:at] != before[:at] or
            after[at + 1:] != before[at:] or after[at].strip() != 'continue;'):
        return False
    # Blocks that each end their own, up to a loop's body; an if's branch
    # goes on past its else.
    while at < len(before):
        if closesloop(before, at):
            return True
        line = code(before[at]).strip()
        if line.startswith('} else'):
            opening = at
            while opening < len(before) and '{' not in code(before[opening])[1:]:
                opening += 1
            at = blockend(before, opening)
        elif line == '}':
            at += 1
        else:
            return False
    return False


def compiled(path, text, directory):
    """Compiles one source alone in the directory, under its own name, as
    the build does; a header on its own. Whether it compiles, and what it
    compiles to: its text with the comments gone, and a source's object."""
    os.makedirs(directory, exist_ok=True)
    name = os.path.basename(path)
    with open(os.path.join(directory, name), 'w', encoding='utf-8') as f:
        f.write(text)
    flags = ['c++', '-std=gnu++17', '-O2', '-I', os.path.join(ROOT, 'src'), '-w', '-x', 'c++']
    if run(flags + ['-E', '-P', name, '-o', 'text'], cwd=directory) != 0:
        return None
    object_ = ['-c', name, '-o', 'object'] if path.endswith('.cpp') else ['-fsyntax-only', name]
    if run(flags + object_, cwd=directory) != 0:
        return None
    made = []
    for output in ('text', 'object'):
        if os.path.exists(os.path.join(directory, output)):
            made.append(open(os.path.join(directory, output), 'rb').read())
    shutil.rmtree(directory)
    return made


class Tree:
    """A copy of the worktree with its own build, for one mutant at a time."""

    def __init__(self, number):
        self.root = os.path.join(WORK, f'tree{number}')
        os.makedirs(self.root, exist_ok=True)
        # Only what differs is copied, and new, so that the build takes it.
        run(['rsync', '-rlpD', '--checksum', '--delete', '--exclude', '/build', '--exclude', '/.git',
             ROOT + '/',
             self.root + '/'])
        self.build = os.path.join(self.root, 'build', 'native')
        self.sanitized = os.path.join(self.root, 'build', 'sanitize')
        # The suites' files of their own, apart from the other trees' runs.
        self.environment = dict(os.environ, TMPDIR=os.path.join(self.root, 'build', 'tmp'))
        os.makedirs(self.environment['TMPDIR'], exist_ok=True)
        for preset, build in (('native', self.build), ('sanitize', self.sanitized)):
            if not os.path.exists(os.path.join(build, 'build.ninja')):
                run(['cmake', '--preset', preset], cwd=self.root)

    def builds(self, path):
        """Whether the build compiles the source."""
        name = os.path.join(self.root, path)
        for folder, _, names in os.walk(self.build):
            for each in names:
                if each == 'build.ninja' or each.endswith('.cxx'):
                    if name in open(os.path.join(folder, each), encoding='utf-8').read():
                        return True
        return False

    def passes(self):
        """Builds, then runs the suites until one fails: whether all pass.
        What passes here runs again under the sanitizers, the unit suites
        and fuzz replays as make check runs them there, which tell a read
        out of bounds or an overflow that changes nothing else."""
        for build, targets, suites in ((self.build, TARGETS, SUITES),
                                       (self.sanitized, SANITIZED_TARGETS, SANITIZED_SUITES)):
            if run(['ninja', '-C', build, '-j', '4', *targets] + fuzztargets(build)) != 0:
                return None
            environment = dict(self.environment, **SANITIZER_OPTIONS)
            for suite in suites:
                command = suite[:]
                if command[0].startswith('tests/'):
                    command = [os.path.join(build, command[0]), '--gtest_fail_fast',
                               '--gtest_brief=1']
                if run(command, cwd=build, seconds=SUITE_SECONDS, environment=environment) != 0:
                    return False
        return True

    def tried(self, mutant):
        target = os.path.join(self.root, mutant.path)
        original = open(target, encoding='utf-8').read()
        try:
            with open(target, 'w', encoding='utf-8') as f:
                f.write(mutant.text)
            passed = self.passes()
        finally:
            with open(target, 'w', encoding='utf-8') as f:
                f.write(original)
        return {None: 'stillborn', False: 'killed', True: 'left'}[passed]


def fuzztargets(build):
    names = []
    for line in open(os.path.join(ROOT, 'tests', 'fuzz', 'seeds.txt'), encoding='utf-8'):
        if line[:1].isalpha():
            names.append('fuzz_' + line.split()[0])
    return names


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('files', nargs='*')
    parser.add_argument('--base', default='main')
    parser.add_argument('--sample', type=int, default=0)
    parser.add_argument('--every', action='append', default=[])
    parser.add_argument('--per-line', action='store_true')
    parser.add_argument('--jobs', type=int, default=max(1, (os.cpu_count() or 2) // 2))
    parser.add_argument('--left', action='store_true')
    arguments = parser.parse_args()
    os.chdir(ROOT)
    wanted = set()
    if arguments.left:
        for line in open(os.path.join(WORK, 'left.tsv'), encoding='utf-8'):
            path, before, after = line.rstrip('\n').split('\t')[:3]
            wanted.add((path, before, after))
        arguments.files = sorted({path for path, _, _ in wanted})
    files = arguments.files or changedfiles(arguments.base)
    if not files:
        print('No source under src/ differs from', arguments.base)
        return 0
    os.makedirs(os.path.join(WORK, 'compile'), exist_ok=True)
    mutate = tool()
    named = equivalents()
    stale(named)

    print(f'Copies of the tree for {arguments.jobs} mutants at a time...', flush=True)
    with concurrent.futures.ThreadPoolExecutor(arguments.jobs) as pool:
        trees = list(pool.map(Tree, range(arguments.jobs)))
        passing = list(pool.map(Tree.passes, trees))
    if not all(passing):
        failing = [tree.root for tree, passed in zip(trees, passing) if not passed]
        sys.exit(f'The suites fail without any mutant, in {failing}: fix them first.')

    # Only what this machine's build compiles: not another platform's file.
    files = [path for path in files if path.endswith('.h') or trees[0].builds(path)]
    every = []
    for path in files:
        made = mutants(mutate, path)
        if wanted:
            made = [mutant for mutant in made if mutant.key() in wanted]
        elif arguments.sample and path not in arguments.every and len(made) > arguments.sample:
            made = sorted(random.Random(path).sample(made, arguments.sample), key=lambda m: m.number)
        every += made
    # The same code compiled is the same behaviour: a change in a comment,
    # or one that the compiler makes nothing of.
    compiling = os.path.join(WORK, 'compile')
    sources = {path: open(path, encoding='utf-8').read() for path in files}
    originals = {path: compiled(path, open(path, encoding='utf-8').read(),
                                os.path.join(compiling, path.replace('/', '_')))
                 for path in files}

    def judged(mutant):
        made = compiled(mutant.path, mutant.text,
                        os.path.join(compiling, f'{mutant.path.replace("/", "_")}.{mutant.number}'))
        if made is None:
            mutant.verdict = 'stillborn'
        elif (mutant.key() in named or ('*',) + mutant.key()[1:] in named or
              trailingcontinue(mutant, sources[mutant.path])):
            mutant.verdict = 'equivalent'
        elif made[0] == originals[mutant.path][0] or made[1:] == originals[mutant.path][1:] != []:
            mutant.verdict = 'same code'

    def judgedline(line):
        # The line's mutants in turn until one is to be tested; the rest
        # are not made.
        for at, mutant in enumerate(line):
            judged(mutant)
            if mutant.verdict is None:
                return line[:at + 1]
        return line

    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        if arguments.per_line:
            lines = {}
            for mutant in every:
                whole = mutant.path in arguments.every
                lines.setdefault((mutant.path, mutant.number if whole else mutant.line),
                                 []).append(mutant)
            for (path, number), line in lines.items():
                if path not in arguments.every:
                    random.Random(f'{path}:{number}').shuffle(line)
            every = [mutant for kept in pool.map(judgedline, lines.values()) for mutant in kept]
        else:
            list(pool.map(judged, every))

    pending = queue.Queue()
    for mutant in every:
        if mutant.verdict is None:
            pending.put(mutant)
    total, started, lock = pending.qsize(), time.time(), threading.Lock()
    print(f'{len(every)} mutants of {len(files)} files; {total} to build and test', flush=True)
    done = [0]

    def worker(tree):
        while True:
            try:
                mutant = pending.get_nowait()
            except queue.Empty:
                return
            mutant.verdict = tree.tried(mutant)
            with lock:
                done[0] += 1
                if mutant.verdict == 'left':
                    print('LEFT', mutant.described(), flush=True)
                if done[0] % 20 == 0:
                    print(f'  {done[0]}/{total} in {time.time() - started:.0f} s', flush=True)

    threads = [threading.Thread(target=worker, args=(tree,)) for tree in trees]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()

    report(every)
    return 1 if any(m.verdict == 'left' for m in every) else 0


def report(every):
    folders = {}
    for mutant in every:
        counts = folders.setdefault(os.path.dirname(mutant.path), {})
        counts[mutant.verdict] = counts.get(mutant.verdict, 0) + 1
    lines = ['folder                made  killed  equivalent  left   (not compiled)']
    for folder, counts in sorted(folders.items()):
        made = sum(n for verdict, n in counts.items() if verdict != 'stillborn')
        equivalent = counts.get('equivalent', 0) + counts.get('same code', 0)
        lines.append(f'{folder:<20} {made:>5}  {counts.get("killed", 0):>6}  {equivalent:>10}  '
                     f'{counts.get("left", 0):>4}   ({counts.get("stillborn", 0)})')
    lines += ['', 'Left (no suite kills them):']
    lines += ['  ' + m.described() for m in every if m.verdict == 'left'] or ['  none']
    text = '\n'.join(lines) + '\n'
    with open(os.path.join(WORK, 'report.txt'), 'w', encoding='utf-8') as f:
        f.write(text)
    with open(os.path.join(WORK, 'left.tsv'), 'w', encoding='utf-8') as f:
        for m in every:
            if m.verdict == 'left':
                f.write(f'{m.path}\t{m.before}\t{m.after}\t\n')
    print(text, end='')


if __name__ == '__main__':
    sys.exit(main())
