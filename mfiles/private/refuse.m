function refuse(reason, varargin)
  % Raises the error velmora:REASON with the message sprintf(VARARGIN{:}) for a call the functions
  % refuse themselves, before the gateway is asked. velmora_last_error then gives this refusal as a
  % one-entry stack, not the stack of an older failure.
  message = sprintf(varargin{:});
  origin = 'velmora';
  frames = dbstack(1);
  for k = 1:numel(frames)
    if strncmp(frames(k).name, 'velmora_', 8), origin = frames(k).name; break; end
  end
  last_stack(struct('reason', reason, 'desc', message, 'origin', origin, 'severity', 1, ...
                    'severity_str', 'Error'));
  error(['velmora:' reason], '%s', message);
end
