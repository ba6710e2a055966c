function test_help()
  % What MATLAB and Octave show of the functions besides their own help: the help of the MEX file
  % velmora (an M-file of help beside it, which the host must not call), the Version line MATLAB's
  % ver reads from Contents.m, and the completions functionSignatures.json offers, checked against
  % the function list and the word lists of the code (mfiles/private/words.m).
  here = fileparts(mfilename('fullpath'));
  root = fullfile(here, '..', '..');
  mdir = fullfile(root, 'mfiles');
  addpath(mdir);

  % ---- help velmora ---------------------------------------------------------------------------------
  text = get_help_text('velmora');
  check('help velmora: the H1 line of the tag protocol', strncmp(text, 'VELMORA  Tango control-system devices', 37));
  check('and where the tags are described', ~isempty(strfind(text, 'docs/tags/')));
  [~, ~, ext] = fileparts(which('velmora'));
  check_equal('velmora is still the MEX file beside its help', {exist('velmora'), ext}, {3, '.mex'});
  check('and answers as one', ischar(velmora(int16(-2))));

  % ---- Contents.m: the toolbox's name and version as ver reads them ---------------------------------
  lines = strsplit(fileread(fullfile(mdir, 'Contents.m')), "\n");
  check('Contents.m line 1: the toolbox name', strcmp(lines{1}, '% Velmora'));
  version = regexp(lines{2}, '^% Version (\d+\.\d+\.\d+) (\d\d-[A-Z][a-z][a-z]-\d{4})$', 'tokens', 'once');
  check(sprintf('line 2: "%% Version x.y.z dd-Mmm-yyyy" (%s)', lines{2}), numel(version) == 2);
  if numel(version) == 2
    gateway = regexp(fileread(fullfile(root, 'src', 'gateway', 'MexFile.cpp')), 'kMEX_VERSION = "([0-9.]+)"', 'tokens', 'once');
    check_equal('the version is the gateway''s (and the package''s)', version{1}, gateway{1});
    check_equal('the date is a date', datestr(datenum(version{2}, 'dd-mmm-yyyy'), 'dd-mmm-yyyy'), version{2});
  end

  % ---- functionSignatures.json ----------------------------------------------------------------------
  signatures = jsondecode(fileread(fullfile(mdir, 'resources', 'functionSignatures.json')));
  files = dir(fullfile(mdir, 'velmora_*.m'));
  functions = sort(arrayfun(@(f) f.name(1:end - 2), files, 'UniformOutput', false));
  listed = setdiff(fieldnames(signatures), {'_schemaVersion', 'x_schemaVersion'});
  check_equal('functionSignatures.json: every public function, and only those', listed, functions);
  % The words a function takes are those of the lists its code checks words against.
  addpath(fullfile(mdir, 'private'));
  for k = 1:numel(functions)
    name = functions{k};
    code = fileread(fullfile(mdir, [name '.m']));
    sets = regexp(code, 'word_arg\([^,]+, ''(\w+)''', 'tokens');
    sets = [{}, sets{:}];
    if ~isempty(strfind(code, 'times_option(')), sets{end + 1} = 'times'; end
    lists = cellfun(@words, sets, 'UniformOutput', false);
    want = sort(unique([{}, lists{:}]));
    got = {};
    if isfield(signatures, name), got = sort(unique(choices(signatures.(name)))); end
    check_equal(sprintf('%s: the words it takes are offered', name), got, want);
  end
  rmpath(fullfile(mdir, 'private'));
end

function words = choices(x)
  % Every word of every "choices={...}" in X, a decoded JSON value.
  words = {};
  if ischar(x)
    list = regexp(x, '^choices=\{(.*)\}$', 'tokens', 'once');
    if ~isempty(list), words = regexp(list{1}, '''([^'']*)''', 'tokens'); words = [words{:}]; end
  elseif iscell(x)
    for k = 1:numel(x), words = [words choices(x{k})]; end
  elseif isstruct(x)
    for k = 1:numel(x)
      for f = fieldnames(x)'
        words = [words choices(x(k).(f{1}))];
      end
    end
  end
end
