function [out, varargout] = velmora_command(device, command, varargin)
  %VELMORA_COMMAND  Run a command of a Tango device.
  %   OUT = VELMORA_COMMAND(DEV, CMD) runs command CMD of device DEV, which takes no argument, and
  %   gives its result ([] for a command that returns nothing).
  %   OUT = VELMORA_COMMAND(DEV, CMD, ARG) runs it with the argument ARG, converted to the type the
  %   command declares: a value in the type's own class is taken (int16 for DevShort, a cell of char
  %   rows for DevVarStringArray...), and so is a double (or a logical) that the type holds exactly
  %   (arrays element by element, the lvalue of a DevVarLongStringArray struct likewise); a float
  %   type takes any double within its range. A value the type cannot hold is refused with
  %   velmora:invalid_value before anything is sent, one of another class or shape with
  %   velmora:invalid_argument, and so is an argument for a command that takes none, or none for one
  %   that takes one. Results come back in the type's class (see VELMORA_READ). Names match in any
  %   letter case.
  %
  %   R = VELMORA_COMMAND({D1, D2, ...}, CMD, ARG) runs the command on every device at once, with the
  %   same argument (or none) whatever the number of devices; every request is sent before any
  %   answer is waited for. R is a 1-by-n struct with the fields device, name, value (the result, []
  %   for none) and error ('' or why that device did not run it), in the order of the names. Without
  %   an output, the first device's failure is raised when one failed. A device name holding '*' is
  %   a pattern of the Tango database's ('sys/tg_test/*'): it stands for the devices exported now
  %   that match it.
  %
  %   R = VELMORA_COMMAND({D1, D2, ...}, CMD, 'each', {A1, A2, ...}) gives each device its own
  %   argument: as many as devices reached (patterns expanded), or velmora:invalid_argument and
  %   nothing is run. With one device, a cell of one.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> x = velmora_command('sys/tg_test/1', 'DevShort', 7)
  %     x = 7
  %     >> y = velmora_command('sys/tg_test/1', 'DevVarULongArray', [1 2 3]);
  %     >> class(y)
  %     ans = uint32
  %     >> disp(velmora_command('sys/tg_test/1', 'State'))
  %     RUNNING
  %     >> r = velmora_command({'sys/tg_test/1', 'sys/tg_test/1'}, 'DevDouble', 'each', {1.5, 2});
  %     >> [r.value]
  %     ans =
  %
  %        1.5000   2.0000
  %
  %
  %
  %   See also VELMORA_COMMANDS, VELMORA_COMMAND_INFO, VELMORA_LAST_ERROR.
  if nargin > 1 && nargout < 2
    % The common forms in one engine call, which takes them or says the arguments are of another form.
    try
      out = velmora_engine('command', device, command, varargin{:});
      % Several devices give their entries, and without an output raise the first failure.
      if nargout == 0 && several(device), raise_first(out); end
      return;
    catch err
      if ~strcmp(err.identifier, 'velmora:other_form'), raise(err); end
    end
  end
  check_count(nargin, 2, 4);
  check_outputs(nargout, 1);
  if ~ischar(device), device = plain(device); end
  % A name with '*' is a pattern: the devices exported now that match it.
  if ischar(device) && any(device(:) == '*'), device = {device}; end
  if iscell(device)
    args = {text_list(device, 'the device names')};
  else
    args = {name_arg(device, 'the device name')};
  end
  args{2} = name_arg(command, 'the command name');
  if nargin == 3, args{3} = plain(varargin{1}); end
  if nargin == 4
    % One argument per device: 'each', then a cell of them; one device takes its own as it is.
    each = each_values(varargin{1}, varargin{2}, device);
    if iscell(device), args(3:4) = {'each', each}; else, args{3} = each{1}; end
  end
  try
    out = velmora_engine('command', args{:});
  catch err
    raise(err);
  end
  if nargout == 0 && iscell(device), raise_first(out); end
end

function yes = several(device)
  % Whether the call is on several devices (the engine decides its form): a list, or a pattern.
  yes = iscell(device) || (ischar(device) && any(device(:) == '*'));
end
