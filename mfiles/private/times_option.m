function [option, as_datetime] = times_option(varargin)
  % The engine's time option for the caller's (none, or a word of words('times'), in any letter
  % case): OPTION a cell to pass on ({} or {'posix'}...), AS_DATETIME whether the caller wants
  % datetime values, made in MATLAB from the engine's seconds since 1970. Octave has no datetime.
  option = {};
  as_datetime = false;
  if isempty(varargin), return; end
  word = word_arg(varargin{1}, 'times', 'the time option');
  if strcmp(word, 'datetime')
    if exist('OCTAVE_VERSION', 'builtin')
      refuse('no_datetime', 'datetime values need MATLAB; Octave has none (''posix'' gives seconds since 1970)');
    end
    word = 'posix';
    as_datetime = true;
  end
  option = {word};
end
