% The end-to-end suite in the real host. Runs every test_*.m function beside this file (or those named in
% VELMORA_OCTAVE_TESTS) and ends with the line "N passed, N failed".
global VT
VT = struct('passed', 0, 'failed', 0, 'current', '');
here = fileparts(mfilename('fullpath'));
addpath(here);
addpath(fullfile(here, 'lib'));
build = getenv('VELMORA_BUILD');
if isempty(build), build = fullfile(here, '..', '..', 'build'); end
addpath(build);

only = getenv('VELMORA_OCTAVE_TESTS');
if isempty(only)
  files = dir(fullfile(here, 'test_*.m'));
  names = sort(arrayfun(@(f) f.name(1:end-2), files, 'UniformOutput', false));
else
  names = strsplit(only, ' ');
end
for k = 1:numel(names)
  VT.current = names{k};
  fprintf('%s\n', names{k});
  try
    feval(names{k});
  catch err
    check(sprintf('%s ran to its end (%s)', names{k}, err.message), false);
  end
end
fprintf('%d passed, %d failed\n', VT.passed, VT.failed);
exit(VT.failed > 0);
